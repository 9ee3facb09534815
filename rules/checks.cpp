/*
 * Runs the recalculation entries of stored form sections and turns the messages they leave in the
 * process-wide list into results per form or one summary for the return. CheckReturn picks the
 * sections that are present, CheckFormInstances runs them and copies out their messages, and
 * ReturnSummary adds up the counts and joins the texts. Batches nest, so with batched access a
 * whole return shares one. CheckForm leaves its messages in the list, while CheckFormInstances
 * puts the earlier ones back.
 */
#include "checks.h"

#include "calc/recalculation.h"
#include "forms/catalogue.h"
#include "forms/fieldvalues.h"
#include "rules/messagelist.h"
#include "storage/programstate.h"
#include "storage/setfile.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

SpouseFieldAccessHook g_spouseFieldAccess;

const QString ErrorHeaderStart =
    u"<color=clRed><b>W formularzu występują błędy - liczba komunikatów (błędów):</b>"_s;

// Puts the message list back however the checks end, a failed write included.
class MessageListGuard
{
public:
    MessageListGuard() : m_saved(TakeMessageListSnapshot()) { }
    ~MessageListGuard() { RestoreMessageList(m_saved); }
    // A copy would put the same snapshot back a second time.
    MessageListGuard(const MessageListGuard &) = delete;
    MessageListGuard &operator=(const MessageListGuard &) = delete;

private:
    MessageListSnapshot m_saved;
};

template<typename Fn>
void withAccess(SetFileAccess access, Fn &&fn)
{
    if (access == SetFileAccess::PerAccess) {
        fn();
        return;
    }
    SetFileBatch batch(SetFilePath());
    fn();
    // Committed here so that a failed write reaches the caller; the destructor would only log it.
    // If fn throws, this line is skipped and the batch drops its edits.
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
    // Numbers are compared as numbers: 2 comes before 10, which plain text order would reverse.
    if (aNumbered != bNumbered)
        return aNumbered;
    if (aNumbered && aNumber != bNumber)
        return aNumber < bNumber;
    return a < b;
}

} // namespace

void SetSpouseFieldAccessHook(SpouseFieldAccessHook hook)
{
    g_spouseFieldAccess = std::move(hook);
}

bool CheckForm(const QString &instanceName, SetFileAccess access)
{
    // "PITMa_M" cuts to "PITMa": the spouse's PIT/M runs the PIT/M entry on its own section.
    const RecalculationEntry entry = entryForInstance(instanceName);
    if (entry)
        withAccess(access, [&] { entry(instanceName); });
    // Runs after the batch has been committed, and also for a name that has no entry.
    if (g_spouseFieldAccess)
        g_spouseFieldAccess(instanceName);
    return entry != nullptr;
}

const QStringList &CheckReturnOrder()
{
    static const QStringList names{
        u"PIT28a"_s, u"PIT28Aa"_s, u"PIT28Ba"_s, u"PIT36a"_s, u"PIT36La"_s, u"PIT37a"_s, u"PITBa"_s,
        u"PITDa"_s,  u"PITMa"_s,   u"PITMa_M"_s, u"PITOa"_s,  u"PITZa"_s,   u"PIT2Ka"_s};
    return names;
}

int MessageCountOfHeader(const QString &header)
{
    const qsizetype start = header.indexOf(ErrorHeaderStart);
    if (start < 0)
        return 0;
    const qsizetype from = start + ErrorHeaderStart.size();
    const qsizetype end = header.indexOf(u"<br>"_s, from);
    // From "...</b> 3<br>" this cuts " 3" and trims it to "3". Without a "<br>" the rest of the
    // header is taken, and text that is no number counts as 0.
    const QString count = (end < 0 ? header.mid(from) : header.mid(from, end - from)).trimmed();
    bool ok = false;
    const int value = count.toInt(&ok);
    return ok ? value : 0;
}

QString WithoutLinkGroups(const QString &text)
{
    static const QString open = u"(<link"_s;
    static const QString close = u"</link>)"_s;
    QString result = text;
    qsizetype at = 0;
    // "a (<link=P>x</link>) b" becomes "a  b", with both spaces kept. After a removal the search
    // goes on from the same position, where the next group may now start; an unclosed group ends
    // it and stays in the text.
    while ((at = result.indexOf(open, at)) >= 0) {
        const qsizetype end = result.indexOf(close, at);
        if (end < 0)
            break;
        result.remove(at, end + close.size() - at);
    }
    return result;
}

QString ReturnSummary(const QList<FormMessages> &forms)
{
    int total = 0;
    QString summary;
    for (const FormMessages &form : forms) {
        if (form.header == NoMessagesHeader())
            continue;
        total += MessageCountOfHeader(form.header);
        summary += WithoutLinkGroups(form.messages.join(u'\n'));
    }
    // The counts decide, not the texts: forms with 2 and 3 messages give 5, while a total of 0
    // drops whatever text was gathered.
    if (total > 0) {
        return u"<color=clRed><b>W zeznaniu występują błędy - liczba komunikatów (błędów):</b> "
               "%1<br>"_s.arg(total) +
            summary;
    }
    return u"<color=clNavy><b>W wypełnionych formularzach (deklaracji głównej i "
           "załącznikach) nie występują błędy"_s;
}

QList<FormMessages> CheckFormInstances(const QStringList &instances, SetFileAccess access)
{
    // Declared before the batch is opened, so the list is put back after the commit, even when
    // that throws.
    const MessageListGuard keepMessages;
    QList<FormMessages> results;
    withAccess(access, [&] {
        for (const QString &instance : instances) {
            const RecalculationEntry entry = entryForInstance(instance);
            if (!entry)
                continue;
            entry(instance);
            const QStringList &lines = MessageList();
            // Copied out at once, because the next entry works on the same list. An empty list
            // gives an empty header and no messages.
            results.append({instance, lines.value(0), lines.mid(1)});
        }
    });
    return results;
}

QString CheckReturn(SetFileAccess access)
{
    QList<FormMessages> forms;
    withAccess(access, [&] {
        QStringList present;
        for (const QString &name : CheckReturnOrder()) {
            if (SekcjaIstnieje(name))
                present.append(name);
        }
        // Inside the outer batch this call only adds a level; the write waits for the outer
        // commit.
        forms = CheckFormInstances(present, access);
    });
    return ReturnSummary(forms);
}

QStringList StoredFormInstances()
{
    QStringList instances;
    const QString &path = SetFilePath();
    withAccess(SetFileAccess::Batched, [&] {
        for (const QString &name : CheckReturnOrder()) {
            if (SekcjaIstnieje(name) && entryForInstance(name))
                instances.append(name);
            // Copies are looked up for this form alone, and are listed even when its own section
            // is absent.
            if (name != u"PITBa"_s || !entryForInstance(name))
                continue;
            QStringList copies;
            for (const QString &section : ListFormCopies(name, u'_', path)) {
                // ListFormCopies also returns the base section, which was added above if present.
                if (section.compare(name, Qt::CaseInsensitive) != 0)
                    copies.append(section);
            }
            std::sort(copies.begin(), copies.end(), copyBefore);
            instances += copies;
        }
    });
    return instances;
}
