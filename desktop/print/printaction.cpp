/*
 * Leads the user from the print command to a maximized preview, with a chance to stop in either
 * dialog on the way. The whole-return check comes first, then the choice of forms, and the
 * resulting array of flags selects what BuildPrintRun turns into pages. Reader errors and notices
 * raised meanwhile go to the context's message service through callbacks. The main window's busy
 * flag is up just while the pages are built.
 */
#include "desktop/print/printaction.h"

#include "desktop/print/podglad.h"
#include "desktop/print/unitPreDrukuj.h"
#include "desktop/rules/unitPreDrukujKom.h"
#include "desktop/sets/messageservice.h"
#include "engine/print/printrun.h"

#include <QApplication>
#include <QProgressDialog>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The callbacks keep a reference to messages, so the returned sink must not outlive it; here it
// serves one BuildPrintRun call.
ConversionMessages boxesOf(TKLVMessage &messages)
{
    ConversionMessages sink;
    sink.readerError = [&messages](const QString &message) {
        messages.ShowError(std::runtime_error(message.toStdString()));
    };
    sink.information = [&messages](const QString &text, const QString &caption) {
        ShowInformation(messages, text, caption, 0);
    };
    return sink;
}

// Raises the flag on construction and lowers it on destruction, so an exception from the page
// building cannot leave it up. An empty function is accepted and does nothing.
class FlagWhile
{
public:
    explicit FlagWhile(std::function<void(bool)> set) : m_set(std::move(set))
    {
        if (m_set)
            m_set(true);
    }
    ~FlagWhile()
    {
        if (m_set)
            m_set(false);
    }
    FlagWhile(const FlagWhile &) = delete;
    FlagWhile &operator=(const FlagWhile &) = delete;

private:
    std::function<void(bool)> m_set;
};

} // namespace

TPrevForm *RunPrintAction(const PrintActionContext &context)
{
    TKLVMessage &messages = *context.messages;
    const QuestionAnswer answer = AskQuestion(
        messages, u"Czy chcesz sprawdzić całość zeznania (deklarację główną i załączniki)?"_s,
        u"&TAK"_s, u"&NIE"_s, QString(), u"Informacja"_s);
    if (answer == QuestionAnswer::First) {
        TFormPrePrintKom check(context.mainWindow);
        check.setText(QString());
        check.setText(context.checkReturn ? context.checkReturn() : QString());
        if (check.exec() != QDialog::Accepted)
            return nullptr;
    } else if (context.checkReturn) {
        // Answering no still runs the check, but its summary is dropped.
        context.checkReturn();
    }

    std::array<bool, FormKindCount> checked{};
    {
        TFormPrePrint choice(context.mainWindow);
        choice.setForms(PrintableForms(context.formMask),
                        StoredForms(context.formMask, context.setPath));
        if (choice.exec() != QDialog::Accepted)
            return nullptr;
        checked = choice.checkedForms();
    }

    PrintRun run;
    TLista_Stron &list = run.pages();
    {
        FlagWhile creating(context.setPageCreationInProgress);
        std::unique_ptr<QProgressDialog> progress;
        const auto report = [&](int done, int total) {
            // A total of 3 or less shows no progress window; from 4 on it is created at the first
            // report, without a cancel button because its label is a null string.
            if (total <= 3)
                return;
            if (!progress) {
                progress = std::make_unique<QProgressDialog>(
                    u"Przygotowanie wydruku..."_s, QString(), 0, total, context.mainWindow);
                progress->setWindowTitle(u"Informacja"_s);
                progress->setMinimumDuration(500);
            }
            progress->setValue(done);
        };
        BuildPrintRun(checked, context.setPath, run, boxesOf(messages), report);
    }
    if (list.isEmpty()) {
        ShowInformation(messages, u"Brak formularzy do wydruku."_s, u"Informacja"_s, 0);
        return nullptr;
    }
    auto *preview = new TPrevForm;
    preview->setPdfName(SuggestedPdfName(context.setPath));
    preview->addPages(list);
    preview->Start(0);
    preview->showMaximized();
    return preview;
}
