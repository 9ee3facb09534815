#include "engine/rules/overflowcheck.h"

#include "engine/rules/fieldboxes.h"

#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/forms/valuefit.h"
#include "engine/messages/messagelist.h"

using namespace Qt::StringLiterals;

namespace {

Message overflowMessage(const QString &instanceName, const FieldBox &box, const QString &text)
{
    const QString key = QString::fromUtf16(box.key);
    Message message;
    message.afterTitle = u"<br>"_s;
    if (box.numeric) {
        // The value as it stands, but never as markup of the panel.
        QString shown = text.left(40);
        shown.replace(u'<', u'‹').replace(u'>', u'›');
        message.title = u"%1, Poz.%2. Kwota nie mieści się w polu"_s.arg(
            InstanceTitle(instanceName), key.mid(1).toLower());
        message.text = u"Kwota %1 ma więcej cyfr, niż pole formularza pokaże nawet najmniejszą "
                       "czytelną czcionką: na ekranie i na wydruku wychodzi poza pole i jest "
                       "oznaczona czerwonym narożnikiem. Sprawdź, czy kwota jest wpisana bez "
                       "pomyłki. "_s.arg(shown);
    } else {
        message.title = u"%1, Poz.%2. Wpis nie mieści się w polu"_s.arg(InstanceTitle(instanceName),
                                                                        key.mid(1).toLower());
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

void AddOverflowMessages(SetContext &ctx, const QString &instanceName,
                         const QSet<QString> &namedAsNoAmount)
{
    const QString mainName = PodzielNazwe(instanceName, u'_', u'1');
    for (const PageInfo *page : PagesOfForm(mainName)) {
        const QStringView pageName(page->name);
        for (const FieldBox &box : FittedFieldBoxes()) {
            if (pageName != QStringView(box.page))
                continue;
            const QString key = QString::fromUtf16(box.key);
            const QString text = CzytajPole(ctx, key, {}, instanceName);
            if (text.isEmpty())
                continue;
            // A text already named as no amount is not also an amount with too many digits.
            if (box.numeric &&
                namedAsNoAmount.contains(instanceName.toUpper() + u'#' + key.toUpper()))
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
