#include "engine/rules/overflowcheck.h"

#include "engine/rules/fieldboxes.h"

#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/forms/valuefit.h"
#include "engine/messages/messagelist.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

QString formTitle(const QString &mainName)
{
    static const QHash<QString, QString> titles{
        {u"PIT28a"_s, u"PIT-28"_s}, {u"PIT28Aa"_s, u"PIT-28/A"_s}, {u"PIT28Ba"_s, u"PIT-28/B"_s},
        {u"PIT36a"_s, u"PIT-36"_s}, {u"PIT36La"_s, u"PIT-36L"_s},  {u"PIT37a"_s, u"PIT-37"_s},
        {u"PITBa"_s, u"PIT/B"_s},   {u"PITDa"_s, u"PIT/D"_s},      {u"PITMa"_s, u"PIT/M"_s},
        {u"PITOa"_s, u"PIT/O"_s},   {u"PITZa"_s, u"PIT/Z"_s},      {u"PIT2Ka"_s, u"PIT-2K"_s},
    };
    return titles.value(mainName, mainName);
}

// The first copy is the section without a number, "_1" the second one.
QString copyOf(const QString &instanceName)
{
    if (instanceName.compare(u"PITMa_M"_s, Qt::CaseInsensitive) == 0)
        return u" małżonka"_s;
    if (instanceName.contains(u'_'))
        return u" (kopia %1)"_s.arg(PodzielNazwe(instanceName, u'_', u'2').toInt() + 1);
    return {};
}

Message overflowMessage(const QString &instanceName, const FieldBox &box, const QString &text)
{
    const QString mainName = PodzielNazwe(instanceName, u'_', u'1');
    const QString key = QString::fromUtf16(box.key);
    Message message;
    message.afterTitle = u"<br>"_s;
    if (box.numeric) {
        // The value as it stands, but never as markup of the panel.
        QString shown = text.left(40);
        shown.replace(u'<', u'‹').replace(u'>', u'›');
        message.title = u"%1%2, Poz.%3. Kwota nie mieści się w polu"_s.arg(
            formTitle(mainName), copyOf(instanceName), key.mid(1).toLower());
        message.text = u"Kwota %1 ma więcej cyfr, niż pole formularza pokaże nawet najmniejszą "
                       "czytelną czcionką: na ekranie i na wydruku wychodzi poza pole i jest "
                       "oznaczona czerwonym narożnikiem. Sprawdź, czy kwota jest wpisana bez "
                       "pomyłki. "_s.arg(shown);
    } else {
        message.title = u"%1%2, Poz.%3. Wpis nie mieści się w polu"_s.arg(
            formTitle(mainName), copyOf(instanceName), key.mid(1).toLower());
        message.text = u"Wpis (%1 znaków) jest dłuższy, niż pole formularza pokaże nawet "
                       "najmniejszą czytelną czcionką: na ekranie i na wydruku jest ucięty (…) i "
                       "oznaczony czerwonym narożnikiem. Skróć wpis, np. stosując przyjęte "
                       "skróty. "_s.arg(text.size());
    }
    // A further copy and the spouse's PIT/M are found by their section, as the other messages
    // link them.
    const QString page = instanceName.contains(u'_') ? instanceName : QString::fromUtf16(box.page);
    message.links.append({MessageLink::Kind::Show, {}, page, key});
    message.ending = u"<br><br>"_s;
    return message;
}

} // namespace

void AddOverflowMessages(SetContext &ctx, const QString &instanceName)
{
    const QString mainName = PodzielNazwe(instanceName, u'_', u'1');
    for (const PageInfo *page : PagesOfForm(mainName)) {
        const QStringView pageName(page->name);
        for (const FieldBox &box : FittedFieldBoxes()) {
            if (pageName != QStringView(box.page))
                continue;
            const QString text = CzytajPole(ctx, QString::fromUtf16(box.key), {}, instanceName);
            if (text.isEmpty())
                continue;
            // As the page shows it on the screen, where the user reads and corrects it.
            const ValueFit fit =
                FitValueText({box.narrow, box.bold, box.italic}, box.pixels, text,
                             QSize(box.width, box.height), !box.numeric, box.numeric, 1.0);
            if (fit.overflows)
                ctx.MessageList().add(overflowMessage(instanceName, box, text));
        }
    }
}
