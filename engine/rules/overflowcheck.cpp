#include "engine/rules/overflowcheck.h"

#include "engine/rules/fieldboxes.h"

#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/forms/valuefit.h"
#include "engine/messages/messagelist.h"

#include <algorithm>
#include <vector>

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

// The fitted boxes of one page, with their keys made once.
struct PageBoxes
{
    QStringView page;
    QList<qsizetype> boxes; // positions in FittedFieldBoxes()
};

const QList<PageBoxes> &boxesByPage()
{
    static const QList<PageBoxes> pages = [] {
        QList<PageBoxes> list;
        const std::span<const FieldBox> all = FittedFieldBoxes();
        for (qsizetype i = 0; i < qsizetype(all.size()); ++i) {
            const QStringView page(all[size_t(i)].page);
            auto at = std::find_if(list.begin(), list.end(),
                                   [&](const PageBoxes &entry) { return entry.page == page; });
            if (at == list.end())
                at = list.insert(list.end(), PageBoxes{page, {}});
            at->boxes.append(i);
        }
        return list;
    }();
    return pages;
}

const QList<QString> &boxKeys()
{
    static const QList<QString> keys = [] {
        QList<QString> list;
        for (const FieldBox &box : FittedFieldBoxes())
            list.append(QString::fromUtf16(box.key));
        return list;
    }();
    return keys;
}

// The last text each box was measured with, and its measure: one edit changes a box or two of a
// form whose every box the check measures again. Kept per thread, as checks run on several.
struct LastFit
{
    QString text;
    bool measured = false;
    bool overflows = false;
};

bool overflowsBox(qsizetype index, const QString &text)
{
    thread_local std::vector<LastFit> last(FittedFieldBoxes().size());
    LastFit &memo = last[size_t(index)];
    if (memo.measured && memo.text == text)
        return memo.overflows;
    const FieldBox &box = FittedFieldBoxes()[size_t(index)];
    // As the page shows it on the screen, where the user reads and corrects it.
    const bool overflows =
        ValueTextOverflows({box.narrow, box.bold, box.italic}, box.pixels, text,
                           QSize(box.width, box.height), !box.numeric, box.numeric, 1.0);
    memo = {text, true, overflows};
    return overflows;
}

} // namespace

void AddOverflowMessages(SetContext &ctx, const QString &instanceName,
                         const QSet<QString> &namedAsNoAmount)
{
    const QString mainName = PodzielNazwe(instanceName, u'_', u'1');
    const std::span<const FieldBox> all = FittedFieldBoxes();
    for (const PageInfo *page : PagesOfForm(mainName)) {
        const QStringView pageName(page->name);
        for (const PageBoxes &entry : boxesByPage()) {
            if (entry.page != pageName)
                continue;
            for (const qsizetype index : entry.boxes) {
                const FieldBox &box = all[size_t(index)];
                const QString &key = boxKeys()[index];
                const QString text = CzytajPole(ctx, key, {}, instanceName);
                if (text.isEmpty() || !overflowsBox(index, text))
                    continue;
                // A text already named as no amount is not also an amount with too many digits.
                if (box.numeric && !namedAsNoAmount.isEmpty() &&
                    namedAsNoAmount.contains(instanceName.toUpper() + u'#' + key.toUpper()))
                    continue;
                ctx.MessageList().add(overflowMessage(instanceName, box, text));
            }
        }
    }
}
