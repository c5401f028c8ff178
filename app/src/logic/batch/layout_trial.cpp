#include "layout_trial.h"

#include "layout_match.h"

#include <algorithm>

namespace LayoutTrial {

int Trial::taken() const
{
    return int(std::count_if(files.cbegin(), files.cend(), [](const FileTrial& f) { return f.taken; }));
}

int Trial::read() const
{
    return int(std::count_if(files.cbegin(), files.cend(), [](const FileTrial& f) { return f.fields.has_value(); }));
}

Trial tryOn(const Layouts::Layout& layout, const QList<std::optional<FileCheck>>& checks)
{
    Trial trial;
    for (const std::optional<FileCheck>& check : checks) {
        FileTrial file;
        // A file that gave no lines was not read: its failure says why, not the layout.
        if (check && !(check->lines.isEmpty() && check->failure)) {
            file.fileName = check->fileName;
            if (const std::optional<QString> refusal = Layouts::LayoutMatch::refusal(layout, check->fileName, check->lines)) {
                file.refusal = *refusal;
            } else {
                file.taken = true;
                try {
                    file.fields = Layouts::LayoutMatch::extract(layout, check->fileName, check->lines).fields;
                } catch (const ZQFailure& failure) {
                    file.failure = failure;
                }
            }
        } else if (check) {
            file.fileName = check->fileName;
        }
        trial.files << file;
    }
    return trial;
}

}  // namespace LayoutTrial
