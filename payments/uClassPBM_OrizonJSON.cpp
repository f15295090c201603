/*
 * Answers whether a branch's row in orizon_comunicacao has kind 1. TClassPBM_OrizonJSON asks its
 * controller, and the controller asks its data-access object. That object binds the branch, opens
 * the statement on its channel and turns the current row into a record. The controller keeps every
 * record it hands out, so the returned pointers stay valid while the controller lives.
 */
#include "payments/uClassPBM_OrizonJSON.h"

#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "payments/ConsultaLinhas.h"
#include "platform/host/dk_cmyf.h"

std::unique_ptr<TOrizonComunicacao> TOrizonDAO::getTabela(int filial) {
    return Protege_Generico(QStringLiteral("TOrizonDAO"), QStringLiteral("getTabela"),
                            [&]() -> std::unique_ptr<TOrizonComunicacao> {
                                const QString sql = QStringLiteral(
                                    "select orz_fg, orz_tipo from orizon_comunicacao where orz_fg =:orz_fg");
                                MapaLinha::ValoresNomeados v;
                                v.inteiro(QStringLiteral("orz_fg"), filial);
                                // When no row comes back the caller gets null, not a record of
                                // zeros.
                                if (!ConsultaLinhas::AbreNomeados(canal_, sql, v)) return nullptr;
                                return TableToObject_Comunicacao();
                            });
}

std::unique_ptr<TOrizonComunicacao> TOrizonDAO::TableToObject_Comunicacao() {
    return Protege_Generico(QStringLiteral("TOrizonDAO"), QStringLiteral("TableToObject_Comunicacao"), [&] {
        auto r = std::make_unique<TOrizonComunicacao>();
        // Reads the row the open statement stands on; a missing value becomes 0.
        r->Filial = LeituraCampos::InteiroPadrao(canal_, QStringLiteral("orz_fg"), 0);
        r->Tipo = LeituraCampos::InteiroPadrao(canal_, QStringLiteral("orz_tipo"), 0);
        return r;
    });
}

const TOrizonComunicacao* TOrizonCTRL::GetOrizonComunicacao(int filial) {
    return Protege_Generico(QStringLiteral("TOrizonCTRL"), QStringLiteral("GetOrizonComunicacao"),
                            [&]() -> const TOrizonComunicacao* {
                                // Each call queries again and stores a new record; earlier records
                                // are never reused.
                                auto r = dao_.getTabela(filial);
                                if (!r) return nullptr;
                                // Ownership moves to the vector, and the record itself does not
                                // move when the vector grows, so the pointer returned below stays
                                // valid.
                                registros_.push_back(std::move(r));
                                return registros_.back().get();
                            });
}

// No TLS library is loaded for this object here, so there is none to unload around it.
TClassPBM_OrizonJSON::TClassPBM_OrizonJSON(int canal) : ctrl_(canal) {}

bool TClassPBM_OrizonJSON::isOrizonWS(int filial) {
    return Protege_Generico(QStringLiteral("TClassPBM_OrizonJSON"), QStringLiteral("isOrizonWS"), [&] {
        const TOrizonComunicacao* r = ctrl_.GetOrizonComunicacao(filial);
        // No row, or any kind other than 1, answers false.
        return r && r->Tipo == 1;
    });
}
