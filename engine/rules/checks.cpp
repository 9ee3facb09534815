#include "checks.h"

#include "checkdigits.h"
#include "overflowcheck.h"

#include "engine/calc/recalculation.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/storage/attachmententries.h"
#include "engine/storage/setfile.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Puts the message list back however the checks end, a failed write included.
class MessageListGuard
{
public:
    explicit MessageListGuard(SetContext &ctx) : m_ctx(ctx), m_saved(ctx.MessageList()) { }
    ~MessageListGuard() { m_ctx.MessageList() = m_saved; }
    MessageListGuard(const MessageListGuard &) = delete;
    MessageListGuard &operator=(const MessageListGuard &) = delete;

private:
    SetContext &m_ctx;
    MessageList m_saved;
};

template<typename Fn>
void withAccess(SetContext &ctx, SetFileAccess access, Fn &&fn)
{
    if (access == SetFileAccess::PerAccess) {
        fn();
        return;
    }
    SetFileBatch batch(ctx.file());
    fn();
    batch.commit();
}

RecalculationEntry entryForInstance(const QString &instanceName)
{
    return RecalculationEntryFor(PodzielNazwe(instanceName, u'_', u'1'));
}

// Copies of PIT/B by their number; anything not numbered after them, by name.
bool copyBefore(const QString &a, const QString &b)
{
    bool aNumbered = false;
    bool bNumbered = false;
    const qlonglong aNumber = PodzielNazwe(a, u'_', u'2').toLongLong(&aNumbered);
    const qlonglong bNumber = PodzielNazwe(b, u'_', u'2').toLongLong(&bNumbered);
    if (aNumbered != bNumbered)
        return aNumbered;
    if (aNumbered && aNumber != bNumber)
        return aNumber < bNumber;
    return a < b;
}

// One message per box whose stored text was read as an amount and is none. The value still
// counts as 0, as it always did; the message only makes it seen.
void addUnreadableAmountMessages(SetContext &ctx, QSet<QString> *alreadyNamed = nullptr)
{
    for (const SetContext::UnreadableAmount &box : ctx.unreadableAmounts()) {
        const QString id = box.section.toUpper() + u'#' + box.key;
        if (alreadyNamed) {
            if (alreadyNamed->contains(id))
                continue;
            alreadyNamed->insert(id);
        }
        QString position = box.key.mid(1);
        position = position.isEmpty() ? box.key : position;
        // The text is shown as it stands, but never as markup of the panel.
        QString shown = box.text.trimmed();
        if (shown.size() > 40)
            shown = shown.left(40) + u'…';
        shown.replace(u'<', u'‹').replace(u'>', u'›');
        Message message;
        message.title =
            u"%1, Poz.%2. Wpisany tekst nie jest kwotą"_s.arg(InstanceTitle(box.section), position);
        message.afterTitle = u"<br>"_s;
        message.text = u"Tekst \"%1\" nie jest kwotą; w obliczeniach przyjęto 0,00. "_s.arg(shown);
        message.links.append(
            {MessageLink::Kind::Show, {}, LinkPageOfBox(box.section, box.key), box.key});
        message.ending = u"<br><br>"_s;
        ctx.MessageList().add(message);
    }
    ctx.clearUnreadableAmounts();
}

} // namespace

bool CheckForm(SetContext &ctx, const QString &instanceName, SetFileAccess access,
               const SpouseFieldAccessHook &afterCheck)
{
    // "PITMa_M" cuts to "PITMa": the spouse's PIT/M runs the PIT/M entry on its own section.
    const RecalculationEntry entry = entryForInstance(instanceName);
    if (entry) {
        withAccess(ctx, access, [&] {
            ctx.clearUnreadableAmounts();
            entry(ctx, instanceName);
            QSet<QString> notAmounts;
            addUnreadableAmountMessages(ctx, &notAmounts);
            AddCheckDigitMessages(ctx, instanceName);
            AddOverflowMessages(ctx, instanceName, notAmounts);
        });
    }
    if (afterCheck)
        afterCheck(instanceName);
    return entry != nullptr;
}

const QStringList &CheckReturnOrder()
{
    static const QStringList names = CheckOrder();
    return names;
}

QString ReturnSummary(const QList<FormMessages> &forms)
{
    int total = 0;
    QString summary;
    for (const FormMessages &form : forms) {
        if (form.list.messages().isEmpty())
            continue;
        total += form.list.count();
        QStringList texts;
        for (const Message &message : form.list.messages())
            texts.append(message.markupWithoutLinks());
        summary += texts.join(u'\n');
    }
    if (total > 0) {
        return u"<color=clRed><b>W zeznaniu występują błędy - liczba komunikatów (błędów):</b> "
               "%1<br>"_s.arg(total) +
            summary;
    }
    return u"<color=clNavy><b>W wypełnionych formularzach (deklaracji głównej i "
           "załącznikach) nie występują błędy"_s;
}

QList<FormMessages> CheckFormInstances(SetContext &ctx, const QStringList &instances,
                                       SetFileAccess access)
{
    const MessageListGuard keepMessages(ctx);
    QList<FormMessages> results;
    // A box that several forms read is named once, by the first check that read it.
    QSet<QString> named;
    withAccess(ctx, access, [&] {
        // An attachment whose page was opened but never filled is still recalculated, as before,
        // but it is no filed attachment: its messages (a missing tax number...) are not the
        // return's. Judged before the recalculation writes its computed boxes.
        QSet<QString> unfilled;
        for (const QString &instance : instances) {
            if (AttachmentIsUnfilled(ctx.file(), instance))
                unfilled.insert(instance);
        }
        ctx.clearUnreadableAmounts();
        RecalculateInstances(ctx, instances, [&](const QString &instance) {
            if (unfilled.contains(instance)) {
                ctx.clearUnreadableAmounts();
                ::MessageList none;
                none.reset();
                results.append({instance, none});
                return;
            }
            addUnreadableAmountMessages(ctx, &named);
            AddCheckDigitMessages(ctx, instance);
            AddOverflowMessages(ctx, instance, named);
            results.append({instance, ctx.MessageList()});
        });
    });
    return results;
}

QList<FormMessages> CheckReturnForms(SetContext &ctx, SetFileAccess access)
{
    QList<FormMessages> forms;
    withAccess(ctx, access, [&] {
        QStringList present;
        for (const QString &name : CheckReturnOrder()) {
            if (SekcjaIstnieje(ctx, name))
                present.append(name);
        }
        forms = CheckFormInstances(ctx, present, access);
    });
    return forms;
}

QString CheckReturn(SetContext &ctx, SetFileAccess access)
{
    return ReturnSummary(CheckReturnForms(ctx, access));
}

QStringList StoredFormInstances(SetContext &ctx)
{
    QStringList instances;
    withAccess(ctx, SetFileAccess::Batched, [&] {
        for (const QString &name : CheckReturnOrder()) {
            if (SekcjaIstnieje(ctx, name) && entryForInstance(name))
                instances.append(name);
            if (!FindFormKind(name)->severalCopies || !entryForInstance(name))
                continue;
            QStringList copies;
            for (const QString &section : ctx.file().listFormCopies(name, u'_')) {
                if (section.compare(name, Qt::CaseInsensitive) != 0)
                    copies.append(section);
            }
            std::sort(copies.begin(), copies.end(), copyBefore);
            instances += copies;
        }
    });
    return instances;
}
