// Amount texts: the parse never fails on any text, every written form of what it read reads back
// as the amount shown, and arithmetic on any two amounts stays in range.
#include "engine/forms/amount.h"
#include "engine/storage/textcodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void readsBack(const QString &text, Amount shown)
{
    // A fallback other than zero, so that an unreadable text cannot pass for a correctly written
    // zero.
    const Amount unreadable = Amount::fromUnits(1);
    const Amount back = KwotaZTekstu(text, unreadable);
    if (back != shown && !(back == unreadable && shown == unreadable))
        std::abort();
}

// The limits are symmetric, so negating an amount in range keeps it in range.
bool inRange(Amount amount)
{
    return amount.units() <= Amount::MaxUnits && amount.units() >= -Amount::MaxUnits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    // The first '|' parts the input into two amounts, as in "12,5|3"; later ones stay in the
    // second text, and without one the second is empty.
    const qsizetype half = bytes.indexOf('|');
    const QString first = TextCodec::fromWindows1250(half < 0 ? bytes : bytes.first(half));
    const QString second =
        half < 0 ? QString() : TextCodec::fromWindows1250(bytes.sliced(half + 1));

    DecimalText number;
    const bool decimal = ParseDecimalText(first, number);
    const Amount a = KwotaZTekstu(first);
    // Text that ParseDecimalText refuses has to give the default amount, zero.
    if (!decimal && !a.isZero())
        std::abort();
    const Amount b = KwotaZTekstu(second, Amount::fromZloty(3));
    if (!inRange(a) || !inRange(b))
        std::abort();

    // The first three forms drop digits, so each is compared with the amount rounded the same way;
    // FormatPlain has to keep the amount exactly.
    readsBack(FormatAmount(a), a.roundedToGrosze());
    readsBack(FormatWholeZloty(a), a.roundedToZloty());
    readsBack(FormatTensOfGrosze(a), a.roundedToTensOfGrosze());
    readsBack(FormatPlain(a), a);

    // The second amount is not filtered, so a zero divisor reaches dividedBy too, and its result
    // must still be in range.
    for (const Amount result : {a + b, a - b, -a, a.times(b), a.dividedBy(b),
                                a.scaled(b.units(), 7), a.roundedToZloty(), Amount::max(a, b)}) {
        if (!inRange(result))
            std::abort();
        readsBack(FormatPlain(result), result);
    }
    return 0;
}
