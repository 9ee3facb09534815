/*
 * Builds the main window's actions from tables and answers which form an action opens. The fixed
 * rows stand here; the rows of the forms are derived from FormKinds(), so a new form kind needs no
 * row in this code. CreateMainActions turns the rows into QAction objects keyed by name, and the
 * name lists below pick out the form actions, their order on the buttons and the pop-up entries.
 * FormKindOpenedBy goes the other way, from an action's name to the position of its form kind.
 */
#include "mainactions.h"

#include "engine/forms/catalogue.h"

#include <QAction>
#include <QKeySequence>

#include <iterator>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// A row holds bare pointers to text that must outlive it: literals here, or the strings of the
// form kinds' table. Null means that the action has no such part.
struct ActionRow
{
    const char16_t *name;
    const char16_t *category;
    const char16_t *caption; // the action's own caption
    const char16_t *entry; // the caption its bar shows, when it differs
    const char16_t *shortcuts; // ";"-separated
    const char16_t *hint;
};

// Names must be unique across all three groups of rows, since they become the keys of the result.
// Where several shortcuts are listed, the first is the main one, which menus show: Ctrl+W before
// F5.
const ActionRow rowsBeforeForms[] = {
    {u"FilePrintSetup1", u"Program", u"&Ustawienia drukarki...", nullptr, nullptr, u"Print Setup"},
    {u"ActionRegister", u"Program", u"&Rejestr zestawów...", nullptr, nullptr,
     u"Wszystkie zestawy danych"},
    {u"Action1", u"Program", u"&Zakończ", nullptr, u"Alt+F4", nullptr},
    {u"Action20", nullptr, u"Zestawy danych", u"&Zestawy danych", nullptr, nullptr},
    {u"Action7", u"Aktualizacja", u"Aktualizacja programu", u"&Aktualizacja programu", nullptr,
     nullptr},
    {u"Action11", u"Informacje", u"Licencja", u"&Licencja", nullptr, nullptr},
    {u"Action6", u"Informacje", u"Pomoc", u"Po&moc", nullptr, nullptr},
    {u"Action13", u"Informacje", u"Serwis tematyczny Fiskalo 2004 - Internet",
     u"&Serwis tematyczny Fiskalo 2004 - Internet", nullptr, nullptr},
    {u"Action12", u"Informacje", u"O programie ...", u"&O programie ...", nullptr, nullptr},
    {u"Action10", u"Informacje", u"Inne produkty", nullptr, nullptr, nullptr},
    {u"Action2", u"Formularze", u"&Drukuj...", nullptr, u"Ctrl+P", nullptr},
    {u"Action_a", u"Formularze", u"1", u"Strona &1", u"Alt+1", nullptr},
    {u"Action_b", u"Formularze", u"2", u"Strona &2", u"Alt+2", nullptr},
    {u"Action_c", u"Formularze", u"3", u"Strona &3", u"Alt+3", nullptr},
    {u"Action_d", u"Formularze", u"4", u"Strona &4", u"Alt+4", nullptr},
    {u"Action_e", u"Formularze", u"5", u"Strona &5", u"Alt+5", nullptr},
    {u"ActionPagePrevious", u"Formularze", u"Poprzednia strona", u"&Poprzednia strona",
     u"Ctrl+PgUp", nullptr},
    {u"ActionPageNext", u"Formularze", u"Następna strona", u"&Następna strona", u"Ctrl+PgDown",
     nullptr},
    {u"ActionTestBierz", u"Formularze", u"Spra&wdź bieżący formularz", nullptr, u"Ctrl+W;F5",
     u"F5"},
    {u"ActionUsun", u"Formularze", u"&Usuń", nullptr, nullptr, nullptr},
    // "&Zamknij" and "Z&amknij wszystkie" would share their letters with "&Zestawy danych" and
    // "&Aktualizacja" of the main menu, which stands in the same window.
    {u"Action3", u"Formularze", u"Zamknij", u"Zam&knij", u"Ctrl+F4", nullptr},
    {u"Action5", u"Formularze", u"Zamknij wszystkie", u"Zamknij w&szystkie", nullptr, nullptr},
    {u"ActionNextWindow", u"Okno", u"Następne okno", u"&Następne okno", u"Ctrl+F6;Ctrl+Tab",
     nullptr},
    {u"ActionPreviousWindow", u"Okno", u"Poprzednie okno", u"&Poprzednie okno",
     u"Ctrl+Shift+F6;Ctrl+Shift+Tab", nullptr},
};

// The form actions stand here, made from the form kinds' table (see formActionRows).

const ActionRow rowsAfterForms[] = {
    {u"ActionTestZezn", nullptr, u"Sprawdź zeznanie", nullptr, nullptr,
     u"Sprawdź całe zeznanie podatkowe"},
    {u"ActionCalc", nullptr, u"Kalkulator", nullptr, nullptr, u"Kalkulator podręczny"},
    {u"ActionRazemOsobno", nullptr, u"Razem czy osobno", nullptr, nullptr,
     u"Symulacja korzyści rozliczenia wspólnego"},
};

// Each form's action, in NazwyGlowne order, a form with a spouse's copy followed by the entries of
// the pop-up its button drops down: its own and the copy's.
std::vector<ActionRow> formActionRows()
{
    std::vector<ActionRow> formRows;
    for (const FormKind &kind : FormKinds()) {
        // A negative rank means that the kind has no button. A spouse's copy still gets its row
        // from the inner loop, after the form it belongs to.
        if (kind.buttonRank < 0)
            continue;
        formRows.push_back(
            {kind.actionName, u"PITY", kind.actionCaption, nullptr, nullptr, kind.actionHint});
        if (!kind.ownEntryName)
            continue;
        formRows.push_back(
            {kind.ownEntryName, u"PITY", kind.ownEntryCaption, nullptr, nullptr, nullptr});
        // A copy belongs to this form when its pagesOf equals the form's mainName. The string
        // views make this a comparison of text; comparing the bare pointers would compare
        // addresses.
        for (const FormKind &copy : FormKinds()) {
            if (copy.spouseCopy && QStringView(copy.pagesOf) == QStringView(kind.mainName))
                formRows.push_back({copy.actionName, u"PITY", copy.actionCaption, nullptr, nullptr,
                                    copy.actionHint});
        }
    }
    return formRows;
}

QString text(const char16_t *value)
{
    return value ? QString::fromUtf16(value) : QString();
}
} // namespace

QHash<QString, QAction *> CreateMainActions(QObject *owner)
{
    std::vector<ActionRow> rows(std::begin(rowsBeforeForms), std::end(rowsBeforeForms));
    const std::vector<ActionRow> formRows = formActionRows();
    rows.insert(rows.end(), formRows.begin(), formRows.end());
    rows.insert(rows.end(), std::begin(rowsAfterForms), std::end(rowsAfterForms));
    QHash<QString, QAction *> actions;
    for (const ActionRow &row : rows) {
        auto *action = new QAction(owner);
        action->setObjectName(text(row.name));
        const QString caption = text(row.caption);
        // The action shows the entry when there is one, and the caption stays available as a
        // property: Action3 shows "Zam&knij" but keeps "Zamknij".
        action->setText(row.entry ? text(row.entry) : caption);
        action->setProperty("caption", caption);
        action->setProperty("category", text(row.category));
        // Without a hint the tool tip is left unset, and Qt then derives it from the action's
        // text.
        if (row.hint) {
            action->setToolTip(text(row.hint));
            action->setStatusTip(text(row.hint));
        }
        if (row.shortcuts) {
            QList<QKeySequence> keys;
            for (const QString &key : text(row.shortcuts).split(u';'))
                keys.append(QKeySequence(key));
            action->setShortcuts(keys);
        }
        // The owner deletes the actions; the hash just finds them. A repeated name would replace
        // the earlier entry here, while that earlier action lived on as the owner's child.
        actions.insert(action->objectName(), action);
    }
    return actions;
}

const QStringList &FormActionNames()
{
    static const QStringList names = [] {
        // The names follow the order of FormKinds(), not that of the buttons.
        QStringList list;
        for (const FormKind &kind : FormKinds()) {
            if (kind.buttonRank >= 0)
                list.append(QString::fromUtf16(kind.actionName));
        }
        return list;
    }();
    return names;
}

const QStringList &FormButtonNames()
{
    static const QStringList names = [] {
        // The list is sized by the number of kinds with a button and filled by rank, so the ranks
        // must run from 0 without gaps or repeats. With three such kinds they are 0, 1 and 2; a
        // rank of 3 would fall outside the list, and a repeated one would leave an empty name.
        QStringList list(FormActionNames().size());
        for (const FormKind &kind : FormKinds()) {
            if (kind.buttonRank >= 0)
                list[kind.buttonRank] = QString::fromUtf16(kind.actionName);
        }
        return list;
    }();
    return names;
}

const QStringList &FormPopupNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const ActionRow &row : formActionRows()) {
            const QString name = text(row.name);
            // Leaving out the buttons' own actions keeps the pop-up entries: for each form with a
            // pop-up, its own entry and then its copies.
            if (FormActionNames().contains(name))
                continue;
            list.append(name);
        }
        return list;
    }();
    return names;
}

int FormKindOpenedBy(const QString &actionName)
{
    for (const FormKind &kind : FormKinds()) {
        // A button that drops down a pop-up opens no form itself.
        if (actionName == QStringView(kind.actionName) && !kind.ownEntryName)
            return PositionOf(kind);
        // The form behind a pop-up is opened by its own entry, so that name gives the kind's
        // position, while the button's name ends in -1. The null test matters for an empty
        // actionName, which would otherwise equal a missing entry.
        if (kind.ownEntryName && actionName == QStringView(kind.ownEntryName))
            return PositionOf(kind);
    }
    return -1;
}
