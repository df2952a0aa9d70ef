// The fonts embedded in the executable, registered from where they lie there, nothing on disk.
#include "toolkit/embeddedfonts.h"

#ifdef NABORIUM_EMBEDDED_FONTS
#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QString>

#include <fontconfig/fontconfig.h>

namespace {

const QString liberationSans = QStringLiteral("Liberation Sans");

bool hasRegularAndBold(const QString &family)
{
    bool regular = false;
    bool bold = false;
    for (const QString &style : QFontDatabase::styles(family)) {
        if (QFontDatabase::italic(family, style))
            continue;
        (QFontDatabase::weight(family, style) >= QFont::Bold ? bold : regular) = true;
    }
    return regular && bold;
}

} // namespace

void useEmbeddedFonts()
{
    // Where fontconfig's own configuration has no alias for Arial, it would offer whatever
    // sans face comes first. As a Qt substitution instead, the mapping would make Qt work
    // out every face's fallbacks at once, not when a character is missing, which slows the
    // start (docs/portable.md).
    static const char alias[] =
            "<fontconfig><alias binding=\"same\"><family>Arial</family>"
            "<accept><family>Liberation Sans</family></accept></alias></fontconfig>";
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8 *>(alias),
                                   FcFalse);

    // The machine's own faces have the same metrics and cost nothing more to start with;
    // registering the embedded ones has fontconfig read their character maps at start.
    if (hasRegularAndBold(QStringLiteral("Arial")) || hasRegularAndBold(liberationSans))
        return;
    for (const char *face : {"Regular", "Bold"}) {
        const QResource file(
                QStringLiteral(":/fonts/LiberationSans-%1.ttf").arg(QLatin1String(face)));
        if (!file.isValid() || file.compressionAlgorithm() != QResource::NoCompression)
            continue;
        QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                reinterpret_cast<const char *>(file.data()), qsizetype(file.size())));
    }
}

#else

void useEmbeddedFonts() { }

#endif
