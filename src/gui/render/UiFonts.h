#pragma once
// The fonts the program's texts ask for by name ("Arial" for the editor and its cell labels,
// "Tahoma" for the user interface) are Windows fonts. Where they are missing, the
// metric-compatible free fonts installed in their place are chosen here, explicitly, so that
// texts keep the widths their layouts were made for instead of taking whatever wider font the
// system would fall back on.
#include <QFont>
#include <QString>

namespace gs::gui {

// The family to use for the wanted one: itself when installed, else the first installed of its
// stand-ins ("Arial": Liberation Sans, Arimo, Nimbus Sans; "Tahoma": Liberation Sans,
// DejaVu Sans), else the system's general font.
QString InstalledFamily(const QString& wanted);

// That family at pointSize, or at pixelSize when it is positive.
QFont UiFont(const QString& wanted, int pointSize, int pixelSize = -1);

} // namespace gs::gui
