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

Trial tryOn(const Layouts::Layout& layout, const QList<std::optional<FileCheck>>& checks, std::chrono::milliseconds budget)
{
    Trial trial;
    for (const std::optional<FileCheck>& check : checks) {
        FileTrial file;
        if (check)
            file.fileName = check->fileName;
        // A file that gave no lines was not read: its failure says why, not the layout.
        if (check && !(check->lines.isEmpty() && check->failure)) {
            const Layouts::MatchBudget page(budget);
            try {
                file.refusal = Layouts::LayoutMatch::refusalFailure(layout, check->fileName, check->lines);
                if (!file.refusal) {
                    file.taken = true;
                    file.fields = Layouts::LayoutMatch::extract(layout, check->fileName, check->lines).fields;
                }
            } catch (const Layouts::MatchBudget::Spent& spent) {
                file.failure = spent.during(layout.fileName);
            } catch (const ZQFailure& failure) {
                file.failure = failure;
            }
        }
        trial.files << file;
    }
    return trial;
}

}  // namespace LayoutTrial
