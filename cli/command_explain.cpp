/*
 * Shows how the boxes of one form in a set were computed, as text or JSON. The file argument opens
 * the set, the form argument is matched to a stored section, and the derivations recorded for the
 * set are then narrowed to one box or to that whole section. Input that matches nothing throws
 * CliError before anything is printed.
 */
#include "cliutil.h"
#include "commands.h"

#include "engine/explain/explain.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/checks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// FORM as the set stores it ("PIT37a", "PITBa_1") or as the form is called ("PIT-37", "PIT/O").
QString formSection(SetContext &ctx, const QString &form, const QString &path)
{
    // Stored names are tried in full before titles, so an exact section name wins. If several
    // copies share a title, the first stored one is taken; the others are reached by section name.
    const QStringList instances = StoredFormInstances(ctx);
    for (const QString &instance : instances) {
        if (instance.compare(form, Qt::CaseInsensitive) == 0)
            return instance;
    }
    for (const QString &instance : instances) {
        if (InstanceTitle(instance).compare(form, Qt::CaseInsensitive) == 0)
            return instance;
    }
    throw CliError(u"%1: no form \"%2\" in the set"_s.arg(path, form));
}

// BOX as a number ("97", "107a") or a key ("p97").
QString boxKey(const QString &box)
{
    // "poz. 97" loses its prefix and becomes "p97"; "p97" passes unchanged. An empty box stays
    // empty and is then not found.
    QString key = box.trimmed();
    if (key.startsWith(u"poz."_s, Qt::CaseInsensitive))
        key = key.mid(4).trimmed();
    if (!key.isEmpty() && key[0].isDigit())
        key.prepend(u'p');
    return key;
}

} // namespace

int RunExplain(const ProgramState &program, QStringList arguments)
{
    // Removed first, so that the count and the positions below see only file, form and optional
    // box.
    const bool json = TakeFlag(arguments, u"--json"_s);
    if (arguments.size() < 2 || arguments.size() > 3)
        throw CliError(u"wrong number of arguments"_s);
    SetContext ctx;
    const QString path = OpenSetFile(program, arguments.at(0), ctx);
    const QString section = formSection(ctx, arguments.at(1), path);
    const std::unique_ptr<DerivationRecorder> recorder = RecordSetDerivations(ctx);
    const QChar separator = ctx.decimalSeparator();

    // These pointers are only borrowed from the recorder, which has to outlive the output below.
    QList<const DerivationRecord *> records;
    if (arguments.size() == 3) {
        const QString key = boxKey(arguments.at(2));
        const DerivationRecord *record = recorder->find(section, key);
        if (!record)
            throw CliError(u"%1: %2 poz. %3 is not computed"_s.arg(
                path, InstanceTitle(section), key.mid(1)));
        records.append(record);
    } else {
        // Boxes the recalculation only empties (the spouse's columns of a return filed alone)
        // hold no amount to explain.
        for (const DerivationRecord *record : RecordsOfSection(*recorder, section)) {
            // A record with a root is kept even if its text is empty; only one lacking both is
            // dropped.
            if (record->root || !record->text.isEmpty())
                records.append(record);
        }
    }

    if (json) {
        QJsonArray boxes;
        for (const DerivationRecord *record : records)
            boxes.append(DerivationJson(*record, separator));
        // A single requested box is printed as a bare object, without the file and form around it.
        // first() has an element here, since a box that was not found has already thrown.
        const QJsonObject object = arguments.size() == 3
            ? boxes.first().toObject()
            : QJsonObject{{u"file"_s, path},
                          {u"form"_s, InstanceTitle(section)},
                          {u"section"_s, section},
                          {u"boxes"_s, boxes}};
        out() << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    } else {
        for (const DerivationRecord *record : records)
            out() << DerivationText(*record, separator) << '\n';
    }
    out().flush();
    return 0;
}
