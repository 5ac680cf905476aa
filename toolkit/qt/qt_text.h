#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tk::qt {

// The toolkit's texts are UTF-8; Qt's are UTF-16.
inline QString qstr(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace tk::qt
