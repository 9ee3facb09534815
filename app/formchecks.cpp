/*
 * Forwards the main window's check and refresh commands to the MainWindowRules object it owns.
 */
#include "formchecks.h"

#include "UnitOkno_glowne.h"
#include "mainwindowrules.h"

FormChecks::FormChecks(TFormOkno_glowne &window)
    : QObject(&window), m_window(window), m_rules(std::make_unique<MainWindowRules>(window))
{ }

// Defined here because unique_ptr needs the complete MainWindowRules to delete it.
FormChecks::~FormChecks() = default;

void FormChecks::CheckCurrentForm()
{
    rules().ActionTestBierzExecute();
}

void FormChecks::CheckReturn()
{
    rules().ActionTestZeznExecute();
}

void FormChecks::RefreshMarkers()
{
    rules().RefreshMarkers();
}

OnScreenRules &FormChecks::rules()
{
    return m_rules->rules();
}
