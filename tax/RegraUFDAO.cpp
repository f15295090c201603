/*
 * Runs the two parregrauf queries on the given channel. The statement text is kept in sql_ (what
 * UltimoSQL returns), sent, its parameters bound, then opened and tested for end of file. Find
 * turns the current row into a TRegraUF through TableToRegraUF, which translates the stored
 * integers with the RegraUFUtil conversions. Each method runs inside Protege_Generico under this
 * class's name.
 */
#include "tax/RegraUFDAO.h"

#include <exception>
#include <utility>

#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "tax/RegraUFUtil.h"

using namespace RegraUFUtil;

namespace {

const QString kClasseRegraUFDAO = QStringLiteral("TRegraUFDAO");

}  // namespace

TRegraUFDAO::TRegraUFDAO(int canal) : canal_(static_cast<std::uint8_t>(canal)) {}

std::unique_ptr<TRegraUF> TRegraUFDAO::Find(const TRegraUF& chave) {
    return Protege_Generico(kClasseRegraUFDAO, "Find", [&]() -> std::unique_ptr<TRegraUF> {
        sql_ = QStringLiteral(
            "select * from parregrauf where pruf_uf = :uf and pruf_enquadramento = :enquadramento");
        Envia_SQL(sql_);
        MapaLinha::Valores valores(canal_);
        valores.add(SQL_TEXTO, chave.GetUF());
        // The regime goes back to the stored code: 1 (normal) is sent as 0 and 2 as 1; an
        // uninformed 0 is sent as -1.
        valores.add(SQL_INTEIRO, QString::number(ConverteB(chave.GetEnquadramento())));
        Exec_SQL(canal_, EXEC_ABRIR);
        // No row gives null, which the controller stores and returns as is.
        if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
        return TableToRegraUF();
    });
}

std::unique_ptr<TRegraUF> TRegraUFDAO::TableToRegraUF() {
    return Protege_Generico(kClasseRegraUFDAO, "TableToRegraUF", [&] {
        // A missing or non-numeric column yields -1 by default, which each Converte function maps
        // to 0 (not informed).
        const auto gravado = [this](const char* coluna, int padrao = -1) {
            return ValorGravado(LeituraCampos::TextoLongo(canal_, QString::fromLatin1(coluna)), padrao);
        };
        auto r = std::make_unique<TRegraUF>();
        r->SetUF(LeituraCampos::TextoLongo(canal_, QStringLiteral("pruf_uf")));
        r->SetEnquadramento(ConverteA(gravado("pruf_enquadramento")));
        r->SetDestacarTribDevolucao(ConverteC(gravado("pruf_destacar_trib_devolucao")));
        r->SetDestacarTrib5929(ConverteA(gravado("pruf_destacar_trib_5929")));
        r->SetDestacarTrib5104(ConverteA(gravado("pruf_destacar_trib_5104")));
        r->SetDestacarICMSDesonerado(ConverteD(gravado("pruf_destacar_icms_desonerado")));
        // Cast directly rather than converted, so it takes default 0; a -1 default would turn into
        // 255 here.
        r->SetIcmsRetAnt(static_cast<std::uint8_t>(gravado("pruf_icms_ret_ant", 0)));
        r->SetDifal(ConverteE(gravado("pruf_difal", 0)));
        r->SetDestacarFCP(ConverteD(gravado("pruf_destacar_fcp")));
        r->SetCodBeneficio(LeituraCampos::TextoLongo(canal_, QStringLiteral("pruf_cod_beneficio")));
        r->SetConverterCSTTransf(ConverteA(gravado("pruf_converter_cst_transf")));
        r->SetIsencaoParcial(ConverteE(gravado("pruf_isencao_parcial")));
        r->SetDestacarTribDevolucaoFora(ConverteC(gravado("pruf_destacar_trib_devolucao_fora")));
        // Example: stored regime 1 becomes 2 through ConverteA, so whatever the partial-exemption
        // column held, it is replaced by 3.
        if (r->GetEnquadramento() == kEnquadramentoSimples) r->SetIsencaoParcial(kIsencaoParcialSimples);
        return r;
    });
}

bool TRegraUFDAO::IsIcmsRetAntByUF(const QString& uf) {
    return Protege_Generico(kClasseRegraUFDAO, "IsIcmsRetAntByUF", [&] {
        // A blank or all-space state answers false without running the query.
        if (uf.trimmed().isEmpty()) return false;
        sql_ = QStringLiteral("select * from parregrauf where pruf_uf = :uf and pruf_icms_ret_ant = 1");
        Envia_SQL(sql_);
        MapaLinha::Valores(canal_).add(SQL_TEXTO, uf);
        Exec_SQL(canal_, EXEC_ABRIR);
        // True as soon as the query returns at least one row.
        return !Exec_SQL(canal_, EXEC_EOF);
    });
}
