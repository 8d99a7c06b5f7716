#include "output/outputForms.h"

#include "output/outputBatch.h"
#include "output/outputTargets.h"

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
    static const TOutputForm *const forms[] = {&AllDataForm, &ChipSheetForm, &MapArrayForm,
                                               &MapAttrForm, &TiledMapForm,  &TilesForm,
                                               &PaletteForm};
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

bool SaveForm(const TOutputForm &form, const QString &path, const TOutputSource &source,
              const QString &pictureFile, QStringList *report, QString *error)
{
    if (error)
        error->clear();
    const QStringList targets =
        TargetPaths(form.Targets(path, source.Settings, source.Map.FlipMode));
    if (const QString refusal = OutputTargetsError(targets, pictureFile); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    TOutputBatch batch;
    if (!form.Stage(batch, path, source, error) || !batch.Commit(error))
        return false;
    if (report)
        *report = batch.Report;
    return true;
}

} // namespace tessellor
