/*
 * Vets section and key names before a command uses them. Keys are only accepted or refused,
 * whereas a section name is also translated to the spelling the set uses: split at the first
 * underscore, matched to a catalogue page, replaced by its form's main page and checked against
 * the forms the set's kind admits. Every refusal is a CliError, which main() turns into a message,
 * the help and exit status 2.
 */
#include "setnames.h"

#include "cliutil.h"

using namespace Qt::StringLiterals;

namespace {

bool holdsAny(const QString &name, QStringView characters)
{
    for (const QChar c : characters) {
        if (name.contains(c))
            return true;
    }
    return false;
}

// The sections a set of the kind can have, for the message that refuses another one.
QString sectionsOfKind(const QString &kindName)
{
    const FormMask mask = FormMaskForKind(kindName);
    QStringList names{u"MAIN"_s};
    for (int i = 0; i < FormKindCount; ++i) {
        if (MaskHolds(mask, i))
            names.append(NazwyGlowne()[static_cast<std::size_t>(i)]);
    }
    return names.join(u", "_s);
}

// A page name written in any case, as the catalogue spells it.
QString catalogueSpelling(const QString &page)
{
    for (const PageInfo &info : Pages()) {
        if (page.compare(info.nameText(), Qt::CaseInsensitive) == 0)
            return info.nameText();
    }
    return {};
}

// The spouse's copy of a form that a section name written in any case stands for ("pitma_m");
// nullptr for none.
const FormKind *spouseCopyNamed(const QString &name)
{
    for (const FormKind &kind : FormKinds()) {
        if (kind.spouseCopy && name.compare(QStringView(kind.mainName), Qt::CaseInsensitive) == 0)
            return &kind;
    }
    return nullptr;
}

} // namespace

void CheckKeyName(const QString &key)
{
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        throw CliError(u"section and key must not be empty"_s);
    // The tests run on the trimmed key, so leading blanks do not hide a ";" or "[". The caller's
    // key is not changed, and the message quotes it as typed.
    if (holdsAny(trimmed, u"=]\r\n") || trimmed.startsWith(u';') || trimmed.startsWith(u'['))
        throw CliError(
            u"\"%1\" is no key name (no \"=\", \"]\" or line break, no leading \";\" or \"[\")"_s
                .arg(key));
}

QString FormSectionFor(const QString &name, const QString &kindName)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw CliError(u"section and key must not be empty"_s);
    if (holdsAny(trimmed, u"[]\r\n"))
        throw CliError(u"\"%1\" is no section name (no brackets or line breaks)"_s.arg(name));
    // MAIN belongs to every kind, so it skips the form mask check below.
    if (trimmed.compare(u"MAIN"_s, Qt::CaseInsensitive) == 0)
        return u"MAIN"_s;

    const qsizetype bar = trimmed.indexOf(u'_');
    // "pitbb_2" splits into "pitbb" and "_2"; the page becomes "PITBb", its main page "PITBa", and
    // the section "PITBa_2". An unknown page leaves main and section empty and is refused at the
    // end.
    const QString page = catalogueSpelling(bar < 0 ? trimmed : trimmed.left(bar));
    const QString suffix = bar < 0 ? QString() : trimmed.mid(bar);
    const QString main = page.isEmpty() ? QString() : MainPageOf(page);
    QString section;
    if (!main.isEmpty()) {
        bool number = false;
        const int copy = suffix.mid(1).toInt(&number);
        // Only attachments have further copies; a return is one per set.
        const bool isReturn = IndeksNazwyGlownej(main) <= 3;
        // Comparing the number's own text with the suffix admits one spelling per copy: "_2"
        // passes, while "_02" and "_+2" also read as 2 but would name a different section. "_0"
        // fails the copy > 0 test.
        if (suffix.isEmpty() ||
            (!isReturn && number && copy > 0 && suffix.mid(1) == QString::number(copy)))
            section = main + suffix;
        else if (const FormKind *copy = spouseCopyNamed(main + suffix))
            section = QString::fromUtf16(copy->mainName);
    }
    // A spouse's copy is a form kind with its own index, so it is tested under its own name; a
    // numbered copy is tested under its main page.
    const int index = IndeksNazwyGlownej(IsSpouseCopy(section) ? section : main);
    const FormMask mask = FormMaskForKind(kindName);
    // The empty test comes first, so the mask is never asked about a name that matched no form.
    if (section.isEmpty() || !MaskHolds(mask, index))
        throw CliError(u"no form of a %1 set has the section \"%2\"; use one of %3 (a further "
                       "copy of an attachment: NAME_1, NAME_2, ...)"_s.arg(
                           kindName, name, sectionsOfKind(kindName)));
    return section;
}
