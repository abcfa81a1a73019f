// Runs the preview tool as a person would and looks at the PNG files it writes.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PreviewRun {
    int exitCode = -1;  // -1 when the tool crashed or hung
    QString diagnostics;
};

PreviewRun runPreview(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(NORVANTA_PREVIEW_EXE), arguments);
    const bool finished = process.waitForFinished(60000);
    PreviewRun run;
    run.diagnostics = QString::fromUtf8(process.readAllStandardError());
    if (finished && process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
    return run;
}

bool isUniform(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first) return false;
        }
    }
    return true;
}

QString probeFile() { return QStringLiteral(NORVANTA_APP_TEST_FIXTURES "/PreviewProbe.qml"); }

}  // namespace

TEST(PreviewTool, RendersTheRootWindowAtPhoneSizeInLightAndDark) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const PreviewRun run = runPreview({QStringLiteral("Main"), out.path()});
    ASSERT_EQ(run.exitCode, 0) << run.diagnostics.toStdString();

    const QImage light(out.filePath(QStringLiteral("Main-light.png")));
    const QImage dark(out.filePath(QStringLiteral("Main-dark.png")));
    ASSERT_FALSE(light.isNull());
    ASSERT_FALSE(dark.isNull());
    EXPECT_EQ(light.size(), QSize(390, 844));
    EXPECT_EQ(dark.size(), QSize(390, 844));
    EXPECT_FALSE(isUniform(light)) << "the light render shows nothing";
    EXPECT_FALSE(isUniform(dark)) << "the dark render shows nothing";
    EXPECT_NE(light.convertToFormat(QImage::Format_RGB32), dark.convertToFormat(QImage::Format_RGB32))
        << "light and dark renders are identical";
}

TEST(PreviewTool, HandsAppearanceAndStateToTheScreen) {
    struct Case {
        const char* name;
        QStringList extraArguments;
        QRgb marker;
    };
    const std::vector<Case> cases = {
        {"no state", {}, qRgb(0, 0, 255)},
        {"error state", {QStringLiteral("error")}, qRgb(255, 0, 0)},
        {"filled state", {QStringLiteral("filled")}, qRgb(0, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        const PreviewRun run = runPreview(QStringList{probeFile(), out.path()} + c.extraArguments);
        ASSERT_EQ(run.exitCode, 0) << run.diagnostics.toStdString();

        const QImage light(out.filePath(QStringLiteral("PreviewProbe-light.png")));
        const QImage dark(out.filePath(QStringLiteral("PreviewProbe-dark.png")));
        ASSERT_EQ(light.size(), QSize(390, 844));
        ASSERT_EQ(dark.size(), QSize(390, 844));
        EXPECT_EQ(light.pixel(300, 700), qRgb(255, 255, 255));
        EXPECT_EQ(dark.pixel(300, 700), qRgb(0, 0, 0));
        EXPECT_EQ(light.pixel(50, 50), c.marker);
        EXPECT_EQ(dark.pixel(50, 50), c.marker);
    }
}

TEST(PreviewTool, FailsWithoutWritingFilesForScreensItCannotShow) {
    struct Case {
        const char* name;
        QStringList arguments;  // the output folder is appended after the first argument
    };
    const std::vector<Case> cases = {
        {"unknown component", {QStringLiteral("NoSuchView")}},
        {"QML text instead of a name", {QStringLiteral("Main {} Rectangle")}},
        {"missing file", {QStringLiteral("/nonexistent/Missing.qml")}},
        {"state for a screen without previewState", {QStringLiteral("Main"), QStringLiteral("error")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        QStringList arguments = c.arguments;
        arguments.insert(1, out.path());
        const PreviewRun run = runPreview(arguments);
        EXPECT_GT(run.exitCode, 0) << run.diagnostics.toStdString();
        EXPECT_FALSE(run.diagnostics.isEmpty()) << "a failure says why";
        EXPECT_TRUE(QDir(out.path()).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
    }
}
