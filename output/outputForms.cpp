/*
 * Keeps the table of every output form and looks forms up by name, by shared command-line option
 * and by the extension of a path. SaveForm ties these together: it picks the row for the path,
 * asks that row for its targets, refuses when any clashes with an input or with another target,
 * then stages the files into one batch and commits it, handing back the batch's report only on
 * success.
 */
#include "output/outputForms.h"

#include "output/outputBatch.h"
#include "output/outputTargets.h"
#include "settings/fileNames.h"

namespace tessellor {

QStringList TargetPaths(const TOutputTargets &targets)
{
    QStringList paths;
    for (const TOutputTarget &target : targets)
        paths << target.Path;
    return paths;
}

std::span<const TOutputForm *const> OutputForms()
{
    // Static, so the span returned stays valid after the call; this order is the order commands
    // write and reports list.
    static const TOutputForm *const forms[] = {&AllDataForm,   &ChipSheetForm,  &MapArrayForm,
                                               &MapAttrForm,   &BlockTableForm, &TiledMapForm,
                                               &TiledJsonForm, &TilesForm,      &PaletteForm};
    return forms;
}

const TOutputForm *OutputFormNamed(const QString &name)
{
    for (const TOutputForm *form : OutputForms()) {
        if (name == QLatin1String(form->Name))
            return form;
    }
    return nullptr;
}

std::vector<const TOutputForm *> FormsSharingOption(const TOutputForm &form)
{
    // A form without an option shares it with no other row, so it alone is returned.
    if (!form.Option)
        return {&form};
    std::vector<const TOutputForm *> rows;
    for (const TOutputForm *row : OutputForms()) {
        // Options are compared by their text, not by pointer.
        if (row->Option && qstrcmp(row->Option, form.Option) == 0)
            rows.push_back(row);
    }
    return rows;
}

const TOutputForm &FormForName(const TOutputForm &form, const QString &path)
{
    const QString extension = FileExtension(path);
    for (const TOutputForm *row : FormsSharingOption(form)) {
        // The first matching row in table order wins; a row without OptionExtension is never
        // chosen here, and no match falls back to the form as given.
        if (row->OptionExtension && extension == QLatin1String(row->OptionExtension))
            return *row;
    }
    return form;
}

bool SaveForm(const TOutputForm &chosen, const QString &path, const TOutputSource &source,
              const QString &pictureFile, QStringList *report, QString *error)
{
    const TOutputForm &form = FormForName(chosen, path);
    // Cleared first, so a success never leaves an earlier error behind.
    if (error)
        error->clear();
    const QStringList targets =
        TargetPaths(form.Targets(path, source.Settings, source.Map.FlipMode));
    // Refused before staging, so a refused save never creates a temporary.
    if (const QString refusal = OutputTargetsError(targets, pictureFile); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    TOutputBatch batch;
    // On either failure the batch is destroyed with its temporaries, and no target is replaced.
    if (!form.Stage(batch, path, source, error) || !batch.Commit(error))
        return false;
    if (report)
        *report = batch.Report;
    return true;
}

} // namespace tessellor
