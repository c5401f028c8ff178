#pragma once

#include <QString>

#include <stdexcept>

// Why one PDF file gave no row. what() is UTF-8, one line made by FileMessage::about:
// the file's name and the reason in words a warehouse operator can act on, e.g.
// "kv_8812.pdf: page 1 has 6 text lines; at least 7 are needed".
class ExtractionError : public std::runtime_error {
public:
    explicit ExtractionError(const QString& message) : std::runtime_error(message.toStdString()) {}
};
