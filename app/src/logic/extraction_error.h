#pragma once

#include "errors/zq_failure.h"
#include "file_message.h"

// Why one PDF file gave no row. what() is UTF-8, one line made by FileMessage::about:
// the file's name and the reason in words a warehouse operator can act on, e.g.
// "kv_8812.pdf: page 1 has 6 text lines; at least 7 are needed".
class ExtractionError : public ZQFailure {
public:
    ExtractionError(const QString& fileName, const ZQFailure& reason)
        : ZQFailure(FileMessage::failureAbout(fileName, reason))
    {
    }
};
