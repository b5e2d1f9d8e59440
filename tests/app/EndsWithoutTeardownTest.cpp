#include "EndsWithoutTeardown.h"

#include <QtTest>

// The game skips the toolkit's teardown under every name of Qt's Wayland plugin, and on no other
// platform, where the teardown is safe and the leak checkers want it.
class EndsWithoutTeardownTest : public QObject {
    Q_OBJECT

private slots:
    void byPlatform_data();
    void byPlatform();
};

void EndsWithoutTeardownTest::byPlatform_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("skips");
    QTest::newRow("Wayland") << "wayland" << true;
    QTest::newRow("Wayland through EGL") << "wayland-egl" << true;
    QTest::newRow("Wayland on a Raspberry Pi") << "wayland-brcm" << true;
    QTest::newRow("X11") << "xcb" << false;
    QTest::newRow("offscreen") << "offscreen" << false;
    QTest::newRow("Windows") << "windows" << false;
}

void EndsWithoutTeardownTest::byPlatform()
{
    QFETCH(QString, platform);
    QFETCH(bool, skips);
    QCOMPARE(EndsWithoutTeardown(platform), skips);
}

QTEST_APPLESS_MAIN(EndsWithoutTeardownTest)
#include "EndsWithoutTeardownTest.moc"
