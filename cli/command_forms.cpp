/*
 * Lists the known kinds of form with the set kinds that admit them and their pages. Each catalogue
 * entry is either written at once as a text line or collected into an array that is printed as one
 * JSON document after the loop. No set is opened; everything comes from the catalogue.
 */
#include "cliutil.h"
#include "commands.h"

#include "engine/forms/catalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// The order here is the order of the names in the output, and a set kind not listed would not be
// reported for any form.
constexpr SetKind setKinds[] = {SetKind::PIT28, SetKind::PIT36, SetKind::PIT36L, SetKind::PIT37};

// Tests the form's position in the mask of each set kind; the result is empty when none admits it.
QStringList admittingSetKinds(int position)
{
    QStringList names;
    for (const SetKind kind : setKinds) {
        if (MaskHolds(FormMaskForKind(kind), position))
            names.append(SetKindName(kind));
    }
    return names;
}

} // namespace

// The program state is left unnamed because nothing here depends on it.
int RunForms(const ProgramState &, QStringList arguments)
{
    const bool json = TakeFlag(arguments, u"--json"_s);
    // The flag is already gone, so whatever remains is an error.
    if (!arguments.isEmpty())
        throw CliError(u"wrong number of arguments"_s);
    QJsonArray forms;
    for (const FormKind &kind : FormKinds()) {
        const int position = PositionOf(kind);
        const QStringList admitting = admittingSetKinds(position);
        // Pages are looked up by pagesOf, not by mainName, as the catalogue holds the two
        // separately.
        const QList<const PageInfo *> pages = PagesOfForm(kind.pagesOf);
        if (json) {
            QJsonArray pageList;
            for (const PageInfo *page : pages)
                pageList.append(
                    QJsonObject{{u"name"_s, page->nameText()},
                                {u"fieldNumbers"_s, QString::fromUtf16(page->fieldNumbers)}});
            forms.append(QJsonObject{
                {u"position"_s, position},
                {u"name"_s, QString::fromUtf16(kind.mainName)},
                {u"pagesOf"_s, QString::fromUtf16(kind.pagesOf)},
                {u"title"_s, QString::fromUtf16(kind.title)},
                {u"setKinds"_s, QJsonArray::fromStringList(admitting)},
                {u"checkRank"_s, kind.checkRank},
                {u"printRank"_s, kind.printRank},
                {u"spouseCopy"_s, kind.spouseCopy},
                {u"severalCopies"_s, kind.severalCopies},
                {u"pages"_s, pageList},
            });
            // The text line below is skipped, so JSON output is not mixed with it.
            continue;
        }
        QStringList pageNames;
        for (const PageInfo *page : pages)
            pageNames.append(page->nameText());
        QStringList notes;
        if (kind.spouseCopy)
            notes.append(u"spouse's copy"_s);
        if (kind.severalCopies)
            notes.append(u"several copies"_s);
        // Six columns separated by tabs. The dash keeps the last one from being empty when a form
        // has no notes.
        out() << position << '\t' << QString::fromUtf16(kind.mainName) << '\t'
              << QString::fromUtf16(kind.title) << '\t' << admitting.join(u',') << '\t'
              << pageNames.join(u',') << '\t' << (notes.isEmpty() ? u"-"_s : notes.join(u", "_s))
              << '\n';
    }
    // Written once the array is complete, so the output is a single valid document.
    if (json)
        out() << QString::fromUtf8(
            QJsonDocument(QJsonObject{{u"forms"_s, forms}}).toJson(QJsonDocument::Indented));
    out().flush();
    return 0;
}
