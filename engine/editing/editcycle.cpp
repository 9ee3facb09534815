/*
 * Runs an edit of a form as a fixed sequence on the set file: store the boxes, recalculate, then
 * spread the identification. Full edits, plain checks and carried transfers all go through commit,
 * which picks the batching and copies the context's messages into the outcome. The view is built
 * separately from the context's current messages and the set's locks, so it reflects an edit only
 * when requested after it. The context is held by reference and must outlive the cycle.
 */
#include "engine/editing/editcycle.h"

#include "engine/forms/catalogue.h"
#include "engine/forms/edittext.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/pagebehaviour.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/identification.h"
#include "engine/storage/setfile.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The boxes the show links of the messages name ("PIT37b#P87" names "P87").
QStringList shownFieldsOf(const MessageList &list)
{
    // Links of other kinds, or to pages not starting with "PIT", are skipped. A box named by
    // several links appears several times, since duplicates are kept.
    QStringList fields;
    for (const Message &message : list.messages()) {
        for (const MessageLink &link : message.links) {
            if (link.kind == MessageLink::Kind::Show && link.page.startsWith(u"PIT"_s))
                fields.append(link.field.trimmed());
        }
    }
    return fields;
}

} // namespace

EditCycle::EditCycle(SetContext &ctx, SetFileAccess access) : m_ctx(ctx), m_access(access) { }

int EditCycle::spreadSourceOf(const QString &windowName, const QString &pageName)
{
    const PageBehaviour *behaviour = FindPageBehaviour(pageName);
    // This test comes before the spouse case, so a page that spreads nothing yields -1 for a
    // spouse's copy as well.
    if (!behaviour || behaviour->spreadIndex < 0)
        return -1;
    // The spouse's PIT/M carries the spouse's identification, from its own section; spreading
    // the taxpayer's PIT/M from there would blank the return's boxes while that one is unstored.
    if (IsSpouseCopy(windowName))
        return IndeksNazwyGlownej(windowName);
    return behaviour->spreadIndex;
}

EditOutcome EditCycle::commit(const PageEdit &edit, EditSteps steps)
{
    EditOutcome outcome;
    if (m_access == SetFileAccess::PerAccess) {
        runSteps(edit, steps, outcome);
    } else {
        // This batch encloses the one runSteps opens for storing, so the stored boxes, the
        // recalculation and the spread share one final write. Per-access mode has no such
        // enclosure.
        SetFileBatch batch(m_ctx.file());
        runSteps(edit, steps, outcome);
        batch.commit();
    }
    outcome.messages = m_ctx.MessageList();
    return outcome;
}

void EditCycle::runSteps(const PageEdit &edit, EditSteps steps, EditOutcome &outcome)
{
    if (steps.testFlag(EditStep::Store) && !edit.fields.isEmpty()) {
        // The page's boxes go in together, whatever the access: one parse, one write.
        SetFileBatch batch(m_ctx.file());
        for (const FieldText &field : edit.fields)
            m_ctx.file().writeKey(edit.windowName, field.key, field.text);
        batch.commit();
    }
    // Recalculation reads the set, so it has to follow the store; otherwise the computed boxes and
    // messages would reflect the previous texts.
    if (steps.testFlag(EditStep::Recalculate))
        outcome.recalculated = CheckForm(m_ctx, edit.windowName, m_access);
    if (steps.testFlag(EditStep::SpreadIdentification)) {
        outcome.spreadSource = spreadSourceOf(edit.windowName, edit.pageName);
        if (outcome.spreadSource >= 0)
            SpreadIdentificationInSet(m_ctx, outcome.spreadSource);
    }
}

EditOutcome EditCycle::check(const QString &windowName)
{
    return commit({windowName, {}, {}}, EditStep::Recalculate);
}

PageView EditCycle::view(const ShownPage &page)
{
    PageView view;
    view.messages = m_ctx.MessageList();
    view.messageFields = shownFieldsOf(view.messages);
    view.lockedFields = LockedFieldsOfWindow(m_ctx, page.windowName);
    // The page's own locks only suppress markers. They are not added to the returned lockedFields,
    // which keeps just what the set locks.
    view.markers =
        PageMarkers(m_ctx, page.windowName, page.pageName, view.lockedFields + page.lockedByPage);
    return view;
}

std::optional<CarriedTransfer> EditCycle::transfer(const QString &windowName,
                                                   const QString &pageName, const QString &field,
                                                   EditSteps steps)
{
    const QList<PageMarker> markers =
        PageMarkers(m_ctx, windowName, pageName, LockedFieldsOfWindow(m_ctx, windowName));
    for (const PageMarker &marker : markers) {
        if (marker.kind != MarkerKind::Transfer ||
            marker.targetField.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        CarriedTransfer done;
        done.window = marker.targetWindow;
        done.field = marker.targetField;
        done.carried = TidyAmountText(marker.value);
        // The edit and the read of what it stored are one batch: one parse, one write.
        std::unique_ptr<SetFileBatch> batch;
        if (m_access == SetFileAccess::Batched)
            batch = std::make_unique<SetFileBatch>(m_ctx.file());
        // The store and recalculation address the marker's target window, which may differ from
        // the window showing it, while the page name still decides what is spread.
        commit({done.window, pageName, {{done.field, done.carried}}}, steps);
        // Read back after the steps because recalculation may have replaced the carried text,
        // which is why both texts are returned.
        done.stored = CzytajPole(m_ctx, done.field, {}, done.window);
        if (batch)
            batch->commit();
        return done;
    }
    return std::nullopt;
}
