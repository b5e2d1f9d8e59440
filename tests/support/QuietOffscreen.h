#pragma once

#include <QString>
#include <QtGlobal>

namespace qelo::vexo::testing {

// The offscreen platform warns once per window shown that it cannot pass size hints on. Tests that
// open thousands of windows drop that one message, which would otherwise exhaust Qt Test's warning
// limit and hide their own output; every other message still gets through.
inline void DropOffscreenSizeHintWarnings()
{
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
                return;
            previous(type, context, message);
        });
}

}  // namespace qelo::vexo::testing
