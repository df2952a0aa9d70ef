// The faces the windows draw with: a family Qt has no face of is asked for by the face that
// serves it, which draws the very pixels Qt drew for the family; and a character that face
// lacks (a Chinese word pasted into a field) still comes from a fallback font.
//
// Run with the machine's fonts, and once more (NABORIUM_FEW_FONTS=1) with a font
// configuration of its own: DejaVu, Liberation and one face for each script tested here.
#include "toolkit/application.h"
#include "toolkit/fontsubstitute.h"
#include "unit1.h"
#include "support.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace {

// The texts pasted in, and the writing system a face must have to draw them.
struct Sample
{
    const char *tag;
    QString text;
    QFontDatabase::WritingSystem system;
};

const Sample samples[] = {
        {"Chinese", QStringLiteral("汉字和漢字"), QFontDatabase::SimplifiedChinese},
        {"Korean", QStringLiteral("한글"), QFontDatabase::Korean},
        {"Japanese", QStringLiteral("ひらがな"), QFontDatabase::Japanese},
};

QImage drawn(const QFont &font, const QString &text)
{
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

QImage grabbed(QLineEdit *field, const QString &text, const QFont &font)
{
    field->setFont(font);
    field->setText(text);
    field->setCursorPosition(0);
    field->deselect();
    return field->grab().toImage();
}

// A font configuration whose directory holds the machine's DejaVu Sans and Liberation Sans,
// and one regular face of the machine's for each sample's first character, linked in.
bool writeFewFonts(const QString &dir)
{
    FcConfig *machine = FcInitLoadConfigAndFonts();
    QStringList files;
    const auto add = [&](FcPattern *pattern) {
        FcObjectSet *file = FcObjectSetBuild(FC_FILE, nullptr);
        if (FcFontSet *found = FcFontList(machine, pattern, file)) {
            for (int i = 0; i < found->nfont; ++i) {
                FcChar8 *name = nullptr;
                if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &name) == FcResultMatch)
                    files.append(QString::fromUtf8(reinterpret_cast<const char *>(name)));
            }
            FcFontSetDestroy(found);
        }
        FcObjectSetDestroy(file);
        FcPatternDestroy(pattern);
    };
    for (const char *family : {"DejaVu Sans", "Liberation Sans"})
        add(FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, nullptr));
    for (const Sample &sample : samples) {
        FcCharSet *characters = FcCharSetCreate();
        FcCharSetAddChar(characters, sample.text.toUcs4().first());
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddCharSet(pattern, FC_CHARSET, characters);
        FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
        FcCharSetDestroy(characters);
        const int before = int(files.size());
        add(pattern);
        files.erase(files.begin() + std::min(before + 1, int(files.size())), files.end());
    }
    FcConfigDestroy(machine);

    QDir(dir).mkpath(QStringLiteral("fonts"));
    for (const QString &file : files)
        QFile::link(file, dir + QStringLiteral("/fonts/") + QFileInfo(file).fileName());
    QFile conf(dir + QStringLiteral("/fonts.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    conf.write(QStringLiteral("<?xml version=\"1.0\"?><fontconfig><dir>%1/fonts</dir>"
                              "<cachedir>%1/cache</cachedir>"
                              "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>"
                              "</fontconfig>\n")
                       .arg(dir)
                       .toUtf8());
    return true;
}

} // namespace

class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void sameFace_data();
    void sameFace();
    void layoutAsksByFace();
    void missingCharacterDrawn_data();
    void missingCharacterDrawn();
};

void TestFonts::sameFace_data()
{
    QTest::addColumn<QFont>("font");
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(16);
    QTest::newRow("Arial") << arial;
    arial.setBold(true);
    QTest::newRow("Arial bold") << arial;
    QFont sans(QStringLiteral("Sans Serif"));
    sans.setPointSize(9);
    QTest::newRow("Sans Serif") << sans;
    QFont liberation(QStringLiteral("Liberation Sans"));
    liberation.setPixelSize(16);
    QTest::newRow("Liberation Sans") << liberation;
}

void TestFonts::sameFace()
{
    QFETCH(QFont, font);
    const QFont served = substituteFont(font);
    const QString family = font.families().first();
    if (QFontDatabase::families().contains(family) && family != QLatin1String("Sans Serif"))
        QCOMPARE(served, font);
    QCOMPARE(QFontInfo(served).family(), QFontInfo(font).family());
    QCOMPARE(QFontInfo(served).bold(), QFontInfo(font).bold());
    QCOMPARE(QFontInfo(served).pixelSize(), QFontInfo(font).pixelSize());
    const QString text = QStringLiteral("Без труда 27+83 No bees, no honey");
    QCOMPARE(drawn(served, text), drawn(font, text));
}

void TestFonts::layoutAsksByFace()
{
    // The layout asks for Arial; the window names the face that serves it (Arial itself
    // where the machine has one), and draws with the face Qt finds for Arial.
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(16);
    const QString substitute = substituteFont(arial).families().first();
    QCOMPARE(Form1->centralWidget()->font().families().first(), substitute);
    QCOMPARE(QFontInfo(control<QLineEdit>(Form1, "Edit1")->font()).family(),
             QFontInfo(arial).family());
    QCOMPARE(control<QLabel>(Form1, "Label13")->font().families().first(), substitute);
}

void TestFonts::missingCharacterDrawn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("system");
    for (const Sample &sample : samples)
        QTest::newRow(sample.tag) << sample.text << int(sample.system);
}

void TestFonts::missingCharacterDrawn()
{
    QFETCH(QString, text);
    QFETCH(int, system);
    if (QFontDatabase::families(QFontDatabase::WritingSystem(system)).isEmpty())
        QSKIP("no face on this machine writes these characters");

    auto *field = control<QLineEdit>(Form1, "Edit1");
    const QFont font = field->font();

    // Each character has a glyph of a face that has it, not the missing-glyph box.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        for (quint32 glyph : run.glyphIndexes()) {
            QVERIFY2(glyph != 0, qPrintable(run.rawFont().familyName()));
            ++glyphs;
        }
    }
    QVERIFY(glyphs > 0);

    // The field draws them so: its pixels are not those of the face alone, boxes.
    QFont alone = font;
    alone.setStyleStrategy(QFont::NoFontMerging);
    const QImage boxes = grabbed(field, text, alone);
    const QImage blank = grabbed(field, QString(), font);
    const QImage pasted = grabbed(field, text, font);
    field->setFont(font);
    field->clear();
    QVERIFY(pasted != blank);
    QVERIFY(pasted != boxes);
}

int main(int argc, char *argv[])
{
    QTemporaryDir few;
    if (qEnvironmentVariableIsSet("NABORIUM_FEW_FONTS")) {
        if (!few.isValid() || !writeFewFonts(few.path()))
            qFatal("cannot write the font configuration");
        qputenv("FONTCONFIG_FILE", (few.path() + QStringLiteral("/fonts.conf")).toLocal8Bit());
    }
    TApplication app(argc, argv);
    app.Initialize();
    app.CreateForm(Form1);
    TestFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fonts.moc"
