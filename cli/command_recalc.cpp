/*
 * Recalculates the forms stored in a set and reports the messages that come out, as text or as
 * JSON. RunRecalc takes a whole set and prints a summary, or passes a folder on to RunRecalcAll;
 * RunCheck takes a whole set or one form and prints the messages themselves. For a single set both
 * follow one path: open it, run CheckFormInstances inside a batch, commit, print. The exit status
 * is then 1 when there are messages and 0 when there are none.
 */
#include "cliutil.h"
#include "commands.h"

#include "engine/calc/recalculation.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/checks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// The panel's markup as plain text: "<br>" becomes lineBreak, every other tag vanishes.
QString plainText(const QString &markup, const QString &lineBreak)
{
    static const QRegularExpression tag(u"<[^>]*>"_s);
    QString text = markup;
    // Has to come before the tags are removed: the pattern matches "<br>" too, and the words on
    // either side of it would run together.
    text.replace(u"<br>"_s, lineBreak);
    text.remove(tag);
    return text;
}

QString oneLine(const QString &markup)
{
    // The space keeps the words around a break apart, and simplified() then folds repeated
    // whitespace, so "a<br> b" gives "a b".
    return plainText(markup, u" "_s).simplified();
}

QJsonObject linkObject(const MessageLink &link)
{
    QJsonObject object{{u"parameter"_s, link.parameter()}, {u"caption"_s, link.caption()}};
    // Only a correcting link carries a value; every other kind is written as "show" without that
    // key.
    if (link.kind == MessageLink::Kind::Correct) {
        object.insert(u"kind"_s, u"correct"_s);
        object.insert(u"value"_s, link.value);
    } else {
        object.insert(u"kind"_s, u"show"_s);
    }
    object.insert(u"page"_s, link.page);
    object.insert(u"field"_s, link.field);
    return object;
}

QJsonObject messageObject(const Message &message)
{
    QJsonArray links;
    for (const MessageLink &link : message.links)
        links.append(linkObject(link));
    // A message with verbatim content takes its text from its markup. The links are left out there
    // because they have an array of their own; "markup" below still gives the message whole.
    const QString text = message.verbatim.isEmpty() ? message.text : message.markupWithoutLinks();
    return QJsonObject{{u"title"_s, oneLine(message.title)},
                       {u"text"_s, oneLine(text)},
                       {u"links"_s, links},
                       {u"markup"_s, message.markup()}};
}

QJsonArray formsArray(const QList<FormMessages> &forms)
{
    QJsonArray array;
    for (const FormMessages &form : forms) {
        QJsonArray messages;
        for (const Message &message : form.list.messages())
            messages.append(messageObject(message));
        // A form without messages keeps its entry, with a count of 0 and an empty array.
        array.append(QJsonObject{{u"form"_s, form.instanceName},
                                 {u"count"_s, form.list.messages().size()},
                                 {u"messages"_s, messages}});
    }
    return array;
}

int exitStatus(const QList<FormMessages> &forms)
{
    // The first form with a message settles the status. An empty list of forms gives 0.
    for (const FormMessages &form : forms) {
        if (!form.list.messages().isEmpty())
            return 1;
    }
    return 0;
}

qsizetype messageTotal(const QList<FormMessages> &forms)
{
    qsizetype total = 0;
    for (const FormMessages &form : forms)
        total += form.list.messages().size();
    return total;
}

void printJson(const QJsonObject &object)
{
    out() << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    out().flush();
}

} // namespace

int RunRecalc(const ProgramState &program, QStringList arguments)
{
    // The options are taken out first, so that the counts below see only the positional arguments.
    const bool json = TakeFlag(arguments, u"--json"_s);
    const bool all = TakeFlag(arguments, u"--all"_s);
    const QString jobsText = TakeOption(arguments, u"--jobs"_s);
    if (all) {
        if (json)
            throw CliError(u"--json applies to one set"_s);
        if (arguments.size() != 1)
            throw CliError(u"wrong number of arguments"_s);
        // The cores this process may run on, not all the machine has.
        int jobs = QThread::idealThreadCount();
        if (!jobsText.isEmpty()) {
            bool ok = false;
            jobs = jobsText.toInt(&ok);
            if (!ok || jobs < 1 || jobs > 1024)
                throw CliError(u"--jobs takes a number from 1 to 1024"_s);
        }
        // The lower bound matters for the detected core count; a number from --jobs has already
        // been checked.
        return RunRecalcAll(arguments.at(0), std::max(jobs, 1));
    }
    if (!jobsText.isEmpty())
        throw CliError(u"--jobs applies to --all"_s);
    if (arguments.size() != 1)
        throw CliError(u"wrong number of arguments"_s);
    SetContext ctx;
    const QString path = OpenSetFile(program, arguments.at(0), ctx);

    // Listing the forms and recalculating them is one read-modify-write of the set.
    SetFileBatch batch(ctx.file());
    const QList<FormMessages> forms = CheckFormInstances(ctx, StoredFormInstances(ctx));
    // Nothing has been printed yet, so a commit that throws leaves no result on the output.
    batch.commit();
    // The summary covers the main forms only, as the whole-return check does.
    QList<FormMessages> mainForms;
    for (const FormMessages &form : forms) {
        if (CheckReturnOrder().contains(form.instanceName))
            mainForms.append(form);
    }
    const QString summary = ReturnSummary(mainForms);

    if (json) {
        printJson({{u"file"_s, path},
                   {u"forms"_s, formsArray(forms)},
                   {u"total"_s, messageTotal(forms)},
                   {u"summary"_s, plainText(summary, u"\n"_s).trimmed()},
                   {u"summaryMarkup"_s, summary}});
    } else {
        out() << plainText(summary, u"\n"_s).trimmed() << '\n';
        out().flush();
    }
    // Counts all the forms, not just mainForms: a message on a form outside the summary still
    // gives 1.
    return exitStatus(forms);
}

int RunCheck(const ProgramState &program, QStringList arguments)
{
    const bool json = TakeFlag(arguments, u"--json"_s);
    if (arguments.size() < 1 || arguments.size() > 2)
        throw CliError(u"wrong number of arguments"_s);
    SetContext ctx;
    const QString path = OpenSetFile(program, arguments.at(0), ctx);

    // Listing the forms and recalculating them is one read-modify-write of the set.
    SetFileBatch batch(ctx.file());
    QStringList instances;
    if (arguments.size() == 2) {
        const QString form = arguments.at(1);
        // The entry is looked up by what PodzielNazwe makes of the name, the section below by the
        // name as typed. Both tests come before CheckFormInstances, so a refused name ends the
        // command with no form checked.
        if (!RecalculationEntryFor(PodzielNazwe(form, u'_', u'1')))
            throw CliError(u"no recalculation for form \"%1\""_s.arg(form));
        if (!SekcjaIstnieje(ctx, form))
            throw CliError(u"%1: no form \"%2\" in the set"_s.arg(path, form));
        instances.append(form);
    } else {
        instances = StoredFormInstances(ctx);
    }
    const QList<FormMessages> forms = CheckFormInstances(ctx, instances);
    batch.commit();

    if (json) {
        printJson({{u"file"_s, path},
                   {u"forms"_s, formsArray(forms)},
                   {u"total"_s, messageTotal(forms)}});
    } else {
        for (const FormMessages &form : forms) {
            // One line per message, whatever breaks its markup holds. Forms without messages print
            // nothing, so a set with none gives empty output and status 0.
            for (const Message &message : form.list.messages())
                out() << form.instanceName << ": " << oneLine(message.markup()) << '\n';
        }
        out().flush();
    }
    return exitStatus(forms);
}
