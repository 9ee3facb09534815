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

namespace {

// The panel's markup as plain text: "<br>" becomes lineBreak, every other tag vanishes.
QString plainText(const QString &markup, const QString &lineBreak)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = markup;
    text.replace(QLatin1String("<br>"), lineBreak);
    text.remove(tag);
    return text;
}

QString oneLine(const QString &markup)
{
    return plainText(markup, QStringLiteral(" ")).simplified();
}

QJsonObject linkObject(const QString &parameter, const QString &caption)
{
    QJsonObject link{{QStringLiteral("parameter"), parameter},
                     {QStringLiteral("caption"), caption}};
    const QStringList parts = parameter.split(u'#');
    if (parts.size() == 4 && parts[0] == QLatin1String("popraw")) {
        link.insert(QStringLiteral("kind"), QStringLiteral("correct"));
        link.insert(QStringLiteral("value"), parts[1]);
        link.insert(QStringLiteral("page"), parts[2]);
        link.insert(QStringLiteral("field"), parts[3]);
    } else if (parts.size() == 2) {
        link.insert(QStringLiteral("kind"), QStringLiteral("show"));
        link.insert(QStringLiteral("page"), parts[0]);
        link.insert(QStringLiteral("field"), parts[1]);
    }
    return link;
}

QJsonObject messageObject(const QString &markup)
{
    static const QRegularExpression title(QStringLiteral("<b>(.*?)</b>"));
    static const QRegularExpression link(QStringLiteral("<link=([^>]*)>(.*?)</link>"));
    QJsonObject message;
    const QRegularExpressionMatch titleMatch = title.match(markup);
    QString rest = WithoutLinkGroups(markup);
    if (titleMatch.hasMatch()) {
        message.insert(QStringLiteral("title"), oneLine(titleMatch.captured(1)));
        rest.remove(titleMatch.captured(0));
    } else {
        message.insert(QStringLiteral("title"), QString());
    }
    message.insert(QStringLiteral("text"), oneLine(rest));
    QJsonArray links;
    for (const QRegularExpressionMatch &match : link.globalMatch(markup))
        links.append(linkObject(match.captured(1), match.captured(2)));
    message.insert(QStringLiteral("links"), links);
    message.insert(QStringLiteral("markup"), markup);
    return message;
}

QJsonArray formsArray(const QList<FormMessages> &forms)
{
    QJsonArray array;
    for (const FormMessages &form : forms) {
        QJsonArray messages;
        for (const QString &line : form.messages)
            messages.append(messageObject(line));
        array.append(QJsonObject{{QStringLiteral("form"), form.instanceName},
                                 {QStringLiteral("count"), form.messages.size()},
                                 {QStringLiteral("messages"), messages}});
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
    const bool json = TakeFlag(arguments, QStringLiteral("--json"));
    if (arguments.size() != 1)
        throw CliError(QStringLiteral("wrong number of arguments"));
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
        printJson({{QStringLiteral("file"), path},
                   {QStringLiteral("forms"), formsArray(forms)},
                   {QStringLiteral("total"), messageTotal(forms)},
                   {QStringLiteral("summary"), plainText(summary, QStringLiteral("\n")).trimmed()},
                   {QStringLiteral("summaryMarkup"), summary}});
    } else {
        out() << plainText(summary, QStringLiteral("\n")).trimmed() << '\n';
        out().flush();
    }
    return exitStatus(forms);
}

int RunCheck(QStringList arguments)
{
    const bool json = TakeFlag(arguments, QStringLiteral("--json"));
    if (arguments.size() < 1 || arguments.size() > 2)
        throw CliError(QStringLiteral("wrong number of arguments"));
    const QString path = OpenSetFile(arguments.at(0));

    QStringList instances;
    if (arguments.size() == 2) {
        const QString form = arguments.at(1);
        if (!RecalculationEntryFor(PodzielNazwe(form, u'_', u'1')))
            throw CliError(QStringLiteral("no recalculation for form \"%1\"").arg(form));
        if (!SekcjaIstnieje(form))
            throw CliError(QStringLiteral("%1: no form \"%2\" in the set").arg(path, form));
        instances.append(form);
    } else {
        instances = StoredFormInstances();
    }
    const QList<FormMessages> forms = CheckFormInstances(instances);

    if (json) {
        printJson({{QStringLiteral("file"), path},
                   {QStringLiteral("forms"), formsArray(forms)},
                   {QStringLiteral("total"), messageTotal(forms)}});
    } else {
        for (const FormMessages &form : forms) {
            for (const QString &line : form.messages)
                out() << form.instanceName << ": " << oneLine(line) << '\n';
        }
        out().flush();
    }
    return exitStatus(forms);
}
