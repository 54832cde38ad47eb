#pragma once
// The names other programs address the automation service by. Clients depend on every one of
// them exactly: never rename.
#include <QString>

namespace gs::gui::automation {

inline const QString kBusName = QStringLiteral("org.glyphsmith.QLM");
inline const QString kErrorName = QStringLiteral("org.glyphsmith.QLM.Error");

inline const QString kApplicationPath = QStringLiteral("/Application");
inline const QString kFontsPath = QStringLiteral("/Fonts");
inline const QString kLyricSettingsPath = QStringLiteral("/LyricSettings");

inline const QString kApplicationInterface = QStringLiteral("org.glyphsmith.QLM.IApplication");
inline const QString kFontsInterface = QStringLiteral("org.glyphsmith.QLM.IChyronRasterFonts");
inline const QString kFontInterface = QStringLiteral("org.glyphsmith.QLM.IChyronRasterFont");
inline const QString kLyricSettingsInterface = QStringLiteral("org.glyphsmith.QLM.ILyricSettings");

// The path of the N-th font object (N counts from 1 and is never reused in a run).
inline QString FontPath(int number) { return kFontsPath + QLatin1Char('/') + QString::number(number); }

} // namespace gs::gui::automation
