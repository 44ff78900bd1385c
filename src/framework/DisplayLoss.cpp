/*
 * Replaces Qt's line about a broken X11 connection with the program's own; every other message
 * goes on to the handler installed before.
 */
#include "framework/DisplayLoss.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace {
QtMessageHandler qtHandler = nullptr;

void ReplaceDisplayLossLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("The X11 connection broke"))) {
        std::fprintf(stderr, "orvalentique: lost the X display (its server stopped or the session ended); quitting\n");
        return;
    }
    qtHandler(type, context, message);
}
}  // namespace

void ReportDisplayLossInOwnWords() {
    const QtMessageHandler previous = qInstallMessageHandler(ReplaceDisplayLossLine);
    // A second call must not save itself as the previous handler, or it would forward to itself.
    if (previous != ReplaceDisplayLossLine) qtHandler = previous;
}
