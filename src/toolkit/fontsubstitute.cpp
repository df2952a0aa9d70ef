// The faces fontconfig substitutes for the families the windows ask for, found once per
// family.
#include "toolkit/fontsubstitute.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QStringList>
#include <QWidget>

#ifdef NABORIUM_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

#ifdef NABORIUM_FONTCONFIG

// The languages Qt names when it asks fontconfig for the faces of a family: the desktop's
// for text of no particular script (spaces, digits), and its own choice for Cyrillic and
// Latin text, which the windows show and the pupil types.
QList<QByteArray> askedLanguages()
{
    QList<QByteArray> languages;
    FcPattern *defaults = FcPatternCreate();
    FcDefaultSubstitute(defaults);
    FcChar8 *language = nullptr;
    if (FcPatternGetString(defaults, FC_LANG, 0, &language) == FcResultMatch)
        languages.append(QByteArray(reinterpret_cast<const char *>(language)));
    FcPatternDestroy(defaults);
    for (const char *language : {"ru", "en"}) {
        if (!languages.contains(language))
            languages.append(language);
    }
    return languages;
}

// The family of the face fontconfig matches first for FAMILY in LANGUAGE, asked as Qt asks
// for the faces that may stand for a family (its fallback list, whose first face it draws
// with).
QString matchedFamily(const QByteArray &family, QFont::Style style, const QByteArray &language)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.constData()));
    FcPatternAddInteger(pattern, FC_SLANT,
                        style == QFont::StyleItalic    ? FC_SLANT_ITALIC
                        : style == QFont::StyleOblique ? FC_SLANT_OBLIQUE
                                                       : FC_SLANT_ROMAN);
    FcLangSet *languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8 *>(language.constData()));
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    FcLangSetDestroy(languages);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    QString served;
    FcResult result = FcResultNoMatch;
    if (FcPattern *face = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8 *name = nullptr;
        if (FcPatternGetString(face, FC_FAMILY, 0, &name) == FcResultMatch)
            served = QString::fromUtf8(reinterpret_cast<const char *>(name));
        FcPatternDestroy(face);
    }
    FcPatternDestroy(pattern);
    return served;
}

// Qt lists fontconfig's three generic families as its own, but with no face behind them.
bool hasOwnFace(const QString &family)
{
    for (const char *generic : {"Serif", "Sans Serif", "Monospace"}) {
        if (family.compare(QLatin1String(generic), Qt::CaseInsensitive) == 0)
            return false;
    }
    return !QFontDatabase::styles(family).isEmpty();
}

// The name of the face fontconfig substitutes for FAMILY; empty where Qt has a face of that
// name, or where the face would not be the same one for every language Qt asks in.
QString substituteFamily(const QString &family, QFont::Style style)
{
    static QHash<QPair<QString, int>, QString> known;
    const QPair<QString, int> key(family, int(style));
    const auto found = known.constFind(key);
    if (found != known.cend())
        return *found;

    QString substitute;
    if (!family.isEmpty() && !hasOwnFace(family)) {
        static const QList<QByteArray> languages = askedLanguages();
        const QByteArray name = family.toUtf8();
        for (const QByteArray &language : languages) {
            const QString served = matchedFamily(name, style, language);
            if (served.isEmpty() || !hasOwnFace(served)
                || (!substitute.isEmpty() && served != substitute)) {
                substitute.clear();
                break;
            }
            substitute = served;
        }
    }
    known.insert(key, substitute);
    return substitute;
}

#endif

} // namespace

QFont substituteFont(const QFont &font)
{
#ifdef NABORIUM_FONTCONFIG
    // A style hint or a fixed pitch adds a generic family to what Qt asks fontconfig for,
    // which substituteFamily does not ask with.
    const QStringList families = font.families();
    if (families.isEmpty() || font.styleHint() != QFont::AnyStyle || font.fixedPitch())
        return font;
    const QString substitute = substituteFamily(families.first(), font.style());
    if (substitute.isEmpty())
        return font;
    QFont served = font;
    QStringList substitutedFamilies = families;
    substitutedFamilies.first() = substitute;
    served.setFamilies(substitutedFamilies);
    return served;
#else
    return font;
#endif
}

void useSubstituteForApplicationFont()
{
    const QFont font = QApplication::font();
    const QFont served = substituteFont(font);
    if (served.families() != font.families())
        QApplication::setFont(served);
}

bool useSubstituteFont(QWidget *widget)
{
    if (!widget->testAttribute(Qt::WA_SetFont))
        return false;
    const QFont font = widget->font();
    const QFont served = substituteFont(font);
    if (served.families() == font.families())
        return false;
    widget->setFont(served);
    return true;
}
