/*
 * Transfer note-type rules on top of the NF-e interface. Each validation runs the base checks
 * first, then throws an Exception when the note type to post, the suggested CFOP or the operation
 * type is missing. Both regimes map the taxation kind to a CST. SetCFOP validates, looks the CFOP
 * up, may swap it for its substitution CFOP and records origin and CST.
 */
#include "tax/TributacaoTransfEntSaida.h"

#include "masterdata/uClass_CFOP.h"
#include "framework/GenericException.h"

namespace {

[[noreturn]] void faltaTransfEntSaida(const char* texto) {
    throw Exception(QString::fromUtf8(texto));
}

const char* const kMensagemCFOPRetorno =
    "Não foi informado o CFOP para Retorno de Cliente (devolução de venda) correspondente ao CFOP. Configure em "
    "\"Parâmetros > Configuração Tributária > Guia CFOP\" para continuar a emissão.";

}  // namespace

void TTributacaoTransfEntSaida::ValidaParametrosAlteraTributacaoConformeRegrasNota(const P_AlteraTributacao& p,
                                                                                   const TTributacao* t) {
    TTributacaoInterfaceBase::ValidaParametrosAlteraTributacaoConformeRegrasNota(p, t);
    if (p.Tipo_NotaLancar == -1)
        faltaTransfEntSaida(" TTributacaoTransfEntSaida.ValidaParametrosAlteraTributacaoConformeRegrasNota -> Nenhum "
              "Tipo_NotaLancar Informado.");
}

void TTributacaoTransfEntSaida::SetTributacaoNormal(P_AlteraTributacao&, TTributacao& t) {
    switch (t.TipoTributacao) {
    // Deferral wins over reduction: deferral 10 with reduction 20 gives 51, reduction alone gives
    // 20, and neither gives 0.
    case 0: SetCST(t, t.PercDiferimento > Currency() ? 51 : t.PercReducaoBCICMS > Currency() ? 20 : 0); break;
    case 1: SetCST(t, 60); break;
    case 2: SetCST(t, 40); break;
    case 3: SetCST(t, 41); break;
    case 4:
        // Kind 4 is rewritten as 5, so the item leaves with kind 5 and CST 90.
        t.TipoTributacao = 5;
        SetCST(t, 90);
        break;
    case 5: case 8: SetCST(t, 90); break;
    case 6: SetCST(t, 50); break;
    case 7: SetCST(t, 51); break;
    default: ErroTipo(t.TipoTributacao);
    }
}

void TTributacaoTransfEntSaida::SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) {
    if (p.Tipo_NotaLancar != 0 && p.Tipo_NotaLancar != 2)
        throw Exception(
            QStringLiteral("TTributacaoTransfEntSaida.AlteraTributacaoSimplesNacional -> Tipo de nota a lançar inválido."));
    // Tipo_NotaLancar 2 picks the three-digit codes and 0 the two-digit ones: kind 1 gives 500 or
    // 60, kind 8 gives 900 or 90.
    const bool nfe = p.Tipo_NotaLancar == 2;
    const auto erro = [&] { ErroTipo(t.TipoTributacao, QStringLiteral(" Tipo de tributacao invalido. Código: ")); };
    switch (t.TipoTributacao) {
    case 0: case 5: case 6: case 7: SetCST(t, nfe ? 400 : 90); break;
    case 1: SetCST(t, nfe ? 500 : 60); break;
    case 2: SetCST(t, nfe ? 400 : 40); break;
    case 3: SetCST(t, nfe ? 400 : 41); break;
    case 8: SetCST(t, nfe ? 900 : 90); break;
    default: erro();
    }
}

void TTributacaoTransfEntSaida::ValidaParametrosAlteraCFOP(const P_AlteraCFOP& p, const TNI_LctoCFOP& cfop) {
    TTributacaoInterfaceBase::ValidaParametrosAlteraCFOP(p, cfop);
    // A CFOP of zero or less counts as not suggested.
    if (cfop.lct_cfop_lcto <= 0)
        faltaTransfEntSaida(" TTributacaoTransfEntSaida.ValidaParametrosAlteraCFOP -> Nenhuma CFOP sugerido.");
    if (p.TipoOperacao == -1)
        faltaTransfEntSaida(" TTributacaoTransfEntSaida.ValidaParametrosAlteraCFOP -> Nenhuma TipoOperacao Sugerido.");
}

void TTributacaoTransfEntSaida::SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) {
    ValidaParametrosAlteraCFOP(p, cfop);
    QString status;
    // A non-empty status means the lookup failed, and the message then joins the CFOP number, the
    // return-CFOP text and that status. Get_Registro runs only after a lookup without error.
    CFOPs().Consultar(cfop.lct_cfop_lcto, static_cast<TTipoCFOP>(p.TipoOperacao), status);
    if (!status.isEmpty())
        throw Exception(QStringLiteral(" Erro ao consultar CFOP %1 %2 %3")
                            .arg(cfop.lct_cfop_lcto)
                            .arg(QString::fromUtf8(kMensagemCFOPRetorno), status));
    TReg_SCFCFO linha;
    CFOPs().Get_Registro(linha);
    // Between branches the substitution CFOP applies whatever the states.
    if (p.Tributacao->TipoTributacao == 1 && linha.CFOP_ST > 0)
        cfop.lct_cfop_lcto = static_cast<std::int16_t>(linha.CFOP_ST);
    // Runs after any swap, so origin and CST are recorded against the final CFOP; for kind 1 a
    // CFOP_ST of 0 keeps the suggested CFOP.
    GravaOrigemECST(*p.Tributacao, cfop);
}
