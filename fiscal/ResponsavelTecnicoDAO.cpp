#include "fiscal/ResponsavelTecnicoDAO.h"

#include "fiscal/SegredosFiscais.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace LC = LeituraCampos;

std::unique_ptr<TResponsavelTecnico> TResponsavelTecnicoDAO::Retrieve() {
    try {
        sql_ = QStringLiteral("select * from resptecnico where rt_situacao = :situacao order by rt_id");
        Envia_SQL(sql_);
        Instr_SQL(canal_, 1, SQL_INTEIRO, QStringLiteral("0"));
        Exec_SQL(canal_, EXEC_ABRIR);
        if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
        return TableToResponsavelTecnico();
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<TResponsavelTecnico> TResponsavelTecnicoDAO::TableToResponsavelTecnico() {
    return Protege_Generico(QStringLiteral("TResponsavelTecnicoDAO"), "TableToResponsavelTecnico", [&] {
        auto r = std::make_unique<TResponsavelTecnico>();
        r->SetID(LC::InteiroPadrao(canal_, "rt_id", 0));
        r->SetCNPJ(Ret_Parametro(canal_, "rt_cnpj"));
        r->SetContato(Ret_Parametro(canal_, "rt_contato"));
        r->SetEmail(Ret_Parametro(canal_, "rt_email"));
        r->SetTelefone(Ret_Parametro(canal_, "rt_telefone"));
        r->SetSituacao(LC::InteiroPadrao(canal_, "rt_situacao", 0));
        return r;
    });
}

std::unique_ptr<TCSRT> TCSRTDAO::Retrieve(const QString& uf) {
    try {
        sql_ = QStringLiteral(
            "select * from csrtuf where csrt_uf = :uf and csrt_situacao = :situacao order by csrt_id");
        Envia_SQL(sql_);
        Instr_SQL(canal_, 1, SQL_TEXTO, uf);
        Instr_SQL(canal_, 0, SQL_INTEIRO, QStringLiteral("0"));
        Exec_SQL(canal_, EXEC_ABRIR);
        if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
        return TableToCSRT();
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<TCSRT> TCSRTDAO::TableToCSRT() {
    return Protege_Generico(QStringLiteral("TCSRTDAO"), "TableToCSRT", [&] {
        auto r = std::make_unique<TCSRT>();
        r->SetUF(Ret_Parametro(canal_, "csrt_uf"));
        r->SetID(LC::InteiroPadrao(canal_, "csrt_id", 0));
        r->SetCodigo(Criptografa_Condicional(Ret_Parametro(canal_, "csrt_codigo"), kSementeCSRT, false));
        r->SetSituacao(LC::InteiroPadrao(canal_, "csrt_situacao", 0));
        return r;
    });
}
