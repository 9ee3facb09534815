#pragma once

#include <QObject>

class TFormOkno_glowne;

// Opening forms and moving between their pages: what the form actions of the main window and of
// its toolbar window hand their work to.
class FormOpening : public QObject
{
    Q_OBJECT

public:
    explicit FormOpening(TFormOkno_glowne &window);

    // A form kind by its index in the catalogue (0 PIT-28 ... 12 the spouse's PIT/M).
    void OpenFormKind(int kindIndex);
    // Action_a .. Action_e: page 0..4 of the active form.
    void ShowPage(int pageIndex);
    // ActionUsun: removes the active form from the set.
    void RemoveActiveForm();
    // Action3: closes the active page window.
    void CloseActivePage();
    // Action5: closes every page window; the toolbar window and the comparison window stay.
    void CloseAllPages();

private:
    TFormOkno_glowne &m_window;
};
