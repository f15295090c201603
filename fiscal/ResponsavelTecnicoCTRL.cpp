#include "fiscal/ResponsavelTecnicoCTRL.h"

#include "framework/LeituraCampos.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

const TReg_RespTecnico* TResponsavelTecnicoCTRL::Retrieve() {
    atual_.reset();
    Envia_SQL(QStringLiteral("select * from resptecnico where rt_situacao = :situacao order by rt_id"));
    Instr_SQL(canal_, 1, SQL_INTEIRO, QStringLiteral("0"));
    Exec_SQL(canal_, EXEC_ABRIR);
    if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
    using namespace LeituraCampos;
    auto r = std::make_unique<TReg_RespTecnico>();
    r->Id = Inteiro(canal_, QStringLiteral("rt_id"));
    r->CNPJ = Texto(canal_, QStringLiteral("rt_cnpj"));
    r->Contato = Texto(canal_, QStringLiteral("rt_contato"));
    r->Email = Texto(canal_, QStringLiteral("rt_email"));
    r->Telefone = Texto(canal_, QStringLiteral("rt_telefone"));
    r->Situacao = Inteiro(canal_, QStringLiteral("rt_situacao"));
    atual_ = std::move(r);
    return atual_.get();
}

const TReg_CSRT* TCSRTCTRL::Retrieve(const QString& uf) {
    atual_.reset();
    Envia_SQL(QStringLiteral(
        "select * from csrtuf where csrt_uf = :uf and csrt_situacao = :situacao order by csrt_id"));
    Instr_SQL(canal_, 1, SQL_TEXTO, uf);
    Instr_SQL(canal_, 0, SQL_INTEIRO, QStringLiteral("0"));
    Exec_SQL(canal_, EXEC_ABRIR);
    if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
    using namespace LeituraCampos;
    auto r = std::make_unique<TReg_CSRT>();
    r->UF = Texto(canal_, QStringLiteral("csrt_uf"));
    r->Id = Inteiro(canal_, QStringLiteral("csrt_id"));
    r->Codigo = Texto(canal_, QStringLiteral("csrt_codigo"));
    r->Situacao = Inteiro(canal_, QStringLiteral("csrt_situacao"));
    atual_ = std::move(r);
    return atual_.get();
}
