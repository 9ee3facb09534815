#include "checks.h"

#include "engine/calc/recalculation.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/storage/setfile.h"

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

} // namespace

bool CheckForm(SetContext &ctx, const QString &instanceName, SetFileAccess access,
               const SpouseFieldAccessHook &afterCheck)
{
    // "PITMa_M" cuts to "PITMa": the spouse's PIT/M runs the PIT/M entry on its own section.
    const RecalculationEntry entry = entryForInstance(instanceName);
    if (entry)
        withAccess(ctx, access, [&] { entry(ctx, instanceName); });
    if (afterCheck)
        afterCheck(instanceName);
    return entry != nullptr;
}

const QStringList &CheckReturnOrder()
{
    static const QStringList names{
        u"PIT28a"_s, u"PIT28Aa"_s, u"PIT28Ba"_s, u"PIT36a"_s, u"PIT36La"_s, u"PIT37a"_s, u"PITBa"_s,
        u"PITDa"_s,  u"PITMa"_s,   u"PITMa_M"_s, u"PITOa"_s,  u"PITZa"_s,   u"PIT2Ka"_s};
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
    withAccess(ctx, access, [&] {
        RecalculateInstances(ctx, instances, [&](const QString &instance) {
            results.append({instance, ctx.MessageList()});
        });
    });
    return results;
}

QString CheckReturn(SetContext &ctx, SetFileAccess access)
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
    return ReturnSummary(forms);
}

QStringList StoredFormInstances(SetContext &ctx)
{
    QStringList instances;
    withAccess(ctx, SetFileAccess::Batched, [&] {
        for (const QString &name : CheckReturnOrder()) {
            if (SekcjaIstnieje(ctx, name) && entryForInstance(name))
                instances.append(name);
            if (name != u"PITBa"_s || !entryForInstance(name))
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
