/*
 * Queues a note in fullpoints_enviar using named placeholders. The controller creates its DAO on
 * the given channel and takes over each note it queues. TFullPointsCTRL::InsertNew calls the DAO
 * first and takes ownership of the pointer only after that.
 */
#include "payments/FullPoints.h"

#include <algorithm>

#include "framework/GenericException.h"
#include "framework/MapaLinha.h"
#include "payments/ConsultaLinhas.h"

namespace {
const QString kClasseDAO = QStringLiteral("TFullPointsDAO");
const QString kClasseCTRL = QStringLiteral("TFullPointsCTRL");
constexpr int kStatusNaFila = 1;
}  // namespace

void TFullPointsDAO::InsertNew(const TFullPoints& nota) {
    Protege_Generico(kClasseDAO, "InsertNew", [&] {
        // The name fp_status appears in both the values list and the update clause, and both take
        // the one value bound below. A note that is queued again therefore gets status 1 and a
        // cleared fp_idpc_envio.
        sql_ = QStringLiteral(
            "insert into fullpoints_enviar (fp_fg, fp_nota, fp_tipo, fp_serie, fp_tipo_envio, fp_status) "
            "values (:fp_fg, :fp_nota, :fp_tipo, :fp_serie, :fp_tipo_envio, :fp_status) on duplicate key "
            "update fp_idpc_envio=\"\", fp_status=:fp_status");
        MapaLinha::ValoresNomeados v;
        v.inteiro(QStringLiteral("fp_fg"), nota.Filial);
        v.inteiro(QStringLiteral("fp_nota"), nota.Nota);
        v.inteiro(QStringLiteral("fp_tipo"), nota.Tipo);
        v.texto(QStringLiteral("fp_serie"), nota.Serie);
        v.inteiro(QStringLiteral("fp_tipo_envio"), nota.TipoEnvio);
        v.inteiro(QStringLiteral("fp_status"), kStatusNaFila);
        // EXEC_EXECUTAR only runs the statement, so the false answer is not used.
        ConsultaLinhas::AbreNomeados(canal_, sql_, v, EXEC_EXECUTAR);
    });
}

TFullPointsCTRL::TFullPointsCTRL(int canal) {
    Protege_Generico(kClasseCTRL, "Create", [&] { dao_ = std::make_unique<TFullPointsDAO>(canal); });
}

TFullPointsCTRL::~TFullPointsCTRL() = default;

void TFullPointsCTRL::InsertNew(TFullPoints* nota) {
    Protege_Generico(kClasseCTRL, "InsertNew", [&] {
        dao_->InsertNew(*nota);
        AddToGarbageCollector(nota);
    });
}

void TFullPointsCTRL::AddToGarbageCollector(TFullPoints* nota) {
    Protege_Generico(kClasseCTRL, "AddToGarbageCollector", [&] {
        // The search compares addresses. Without it, a pointer handed in twice would get two
        // unique_ptr owners and be deleted twice.
        const bool possuido =
            std::any_of(possuidos_.begin(), possuidos_.end(),
                        [&](const std::unique_ptr<TFullPoints>& p) { return p.get() == nota; });
        // From here on the note belongs to the controller and is deleted along with it.
        if (!possuido) possuidos_.emplace_back(nota);
    });
}
