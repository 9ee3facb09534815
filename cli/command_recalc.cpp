#include "cliutil.h"
#include "commands.h"

#include "calc/recalculation.h"
#include "forms/catalogue.h"
#include "forms/fieldvalues.h"
#include "rules/checks.h"
#include "storage/programstate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The panel's markup as plain text: "<br>" becomes lineBreak, every other tag vanishes.
QString plainText(const QString &markup, const QString &lineBreak)
{
    static const QRegularExpression tag(u"<[^>]*>"_s);
    QString text = markup;
    text.replace(u"<br>"_s, lineBreak);
    text.remove(tag);
    return text;
}

QString oneLine(const QString &markup)
{
    return plainText(markup, u" "_s).simplified();
}

QJsonObject linkObject(const QString &parameter, const QString &caption)
{
    QJsonObject link{{u"parameter"_s, parameter}, {u"caption"_s, caption}};
    const QStringList parts = parameter.split(u'#');
    if (parts.size() == 4 && parts[0] == u"popraw"_s) {
        link.insert(u"kind"_s, u"correct"_s);
        link.insert(u"value"_s, parts[1]);
        link.insert(u"page"_s, parts[2]);
        link.insert(u"field"_s, parts[3]);
    } else if (parts.size() == 2) {
        link.insert(u"kind"_s, u"show"_s);
        link.insert(u"page"_s, parts[0]);
        link.insert(u"field"_s, parts[1]);
    }
    return link;
}

QJsonObject messageObject(const QString &markup)
{
    static const QRegularExpression title(u"<b>(.*?)</b>"_s);
    static const QRegularExpression link(u"<link=([^>]*)>(.*?)</link>"_s);
    QJsonObject message;
    const QRegularExpressionMatch titleMatch = title.match(markup);
    QString rest = WithoutLinkGroups(markup);
    if (titleMatch.hasMatch()) {
        message.insert(u"title"_s, oneLine(titleMatch.captured(1)));
        rest.remove(titleMatch.captured(0));
    } else {
        message.insert(u"title"_s, QString());
    }
    message.insert(u"text"_s, oneLine(rest));
    QJsonArray links;
    for (const QRegularExpressionMatch &match : link.globalMatch(markup))
        links.append(linkObject(match.captured(1), match.captured(2)));
    message.insert(u"links"_s, links);
    message.insert(u"markup"_s, markup);
    return message;
}

QJsonArray formsArray(const QList<FormMessages> &forms)
{
    QJsonArray array;
    for (const FormMessages &form : forms) {
        QJsonArray messages;
        for (const QString &line : form.messages)
            messages.append(messageObject(line));
        array.append(QJsonObject{{u"form"_s, form.instanceName},
                                 {u"count"_s, form.messages.size()},
                                 {u"messages"_s, messages}});
    }
    return array;
}

int exitStatus(const QList<FormMessages> &forms)
{
    for (const FormMessages &form : forms) {
        if (!form.messages.isEmpty())
            return 1;
    }
    return 0;
}

qsizetype messageTotal(const QList<FormMessages> &forms)
{
    qsizetype total = 0;
    for (const FormMessages &form : forms)
        total += form.messages.size();
    return total;
}

void printJson(const QJsonObject &object)
{
    out() << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    out().flush();
}

} // namespace

int RunRecalc(QStringList arguments)
{
    const bool json = TakeFlag(arguments, u"--json"_s);
    if (arguments.size() != 1)
        throw CliError(u"wrong number of arguments"_s);
    const QString path = OpenSetFile(arguments.at(0));

    const QList<FormMessages> forms = CheckFormInstances(StoredFormInstances());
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
    return exitStatus(forms);
}

int RunCheck(QStringList arguments)
{
    const bool json = TakeFlag(arguments, u"--json"_s);
    if (arguments.size() < 1 || arguments.size() > 2)
        throw CliError(u"wrong number of arguments"_s);
    const QString path = OpenSetFile(arguments.at(0));

    QStringList instances;
    if (arguments.size() == 2) {
        const QString form = arguments.at(1);
        if (!RecalculationEntryFor(PodzielNazwe(form, u'_', u'1')))
            throw CliError(u"no recalculation for form \"%1\""_s.arg(form));
        if (!SekcjaIstnieje(form))
            throw CliError(u"%1: no form \"%2\" in the set"_s.arg(path, form));
        instances.append(form);
    } else {
        instances = StoredFormInstances();
    }
    const QList<FormMessages> forms = CheckFormInstances(instances);

    if (json) {
        printJson({{u"file"_s, path},
                   {u"forms"_s, formsArray(forms)},
                   {u"total"_s, messageTotal(forms)}});
    } else {
        for (const FormMessages &form : forms) {
            for (const QString &line : form.messages)
                out() << form.instanceName << ": " << oneLine(line) << '\n';
        }
        out().flush();
    }
    return exitStatus(forms);
}
