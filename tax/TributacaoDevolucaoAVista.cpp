/*
 * Applies the customer-return rules. Both taxation setters read the current CST with CSTDe and
 * rewrite it from fixed lists. Any CST outside those lists is left unchanged, apart from the
 * PMC/MVA clearing. SetCFOP swaps a sale CFOP starting with 5 or 6 for its return CFOP from the
 * CFOP master data, then writes origin and CST. A missing return CFOP throws.
 */
#include "tax/TributacaoDevolucaoAVista.h"

#include "masterdata/uClass_CFOP.h"
#include "framework/GenericException.h"

namespace {

// Linear search over a short literal list; an empty list gives false.
bool contem(std::initializer_list<int> lista, int v) {
    for (int x : lista)
        if (x == v) return true;
    return false;
}

// The return carries no ICMS of its own.
void zeraICMS(TTributacao& t) {
    // Chained assignment sets all four fields to a zero Currency.
    t.PercReducaoBCICMS = t.FundoPobreza = t.AliquotaICMS = t.PercICMSIsencaoParcial = Currency();
}

}  // namespace

void TTributacaoDevolucaoAVista::ValidaParametrosAlteraTributacaoConformeRegrasNota(const P_AlteraTributacao& p,
                                                                                    const TTributacao* t) {
    TTributacaoInterfaceBase::ValidaParametrosAlteraTributacaoConformeRegrasNota(p, t);
    if (p.Tipo_NotaLancar == -1)
        throw Exception(QStringLiteral(" TTributacaoDevolucaoAVista.ValidaParametrosAlteraTributacaoConformeRegrasNota "
                                       "-> Parametro Tipo_NotaLancar sem valor"));
}

void TTributacaoDevolucaoAVista::SetTributacaoNormal(P_AlteraTributacao&, TTributacao& t) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoDevolucaoAVista.SetTributacaoNormal "), [&] {
        ZeraPMCMVA(t);
        const int cst = CSTDe(t);
        // For example, CST 102 becomes 90 with ICMS cleared, and 500 becomes 60 with the rates
        // kept. TipoTributacao is not changed on this path.
        if (contem({101, 102, 103, 300, 400, 900}, cst)) {
            SetCST(t, 90);
            zeraICMS(t);
        } else if (cst == 500) {
            SetCST(t, 60);
        }
    });
}

void TTributacaoDevolucaoAVista::SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoDevolucaoAVista.AlteraTributacaoSimplesNacional "), [&] {
        ZeraPMCMVA(t);
        const int cst = CSTDe(t);
        int novo = -1, tipo = -1;
        // RetornoModelo1 picks the table. Without it, the broad list gives 900 with kind 5, and 60
        // gives 500 with kind 1. With it, the list gives 90 with kind 5, and 500 gives 60 with
        // kind 1.
        if (!p.RetornoModelo1) {
            if (contem({0, 20, 40, 41, 50, 51, 90, 101, 102, 103, 300, 400, 900}, cst)) novo = 900, tipo = 5;
            else if (cst == 60) novo = 500, tipo = 1;
        } else {
            if (contem({0, 20, 51, 101, 102, 103, 300, 400, 900}, cst)) novo = 90, tipo = 5;
            else if (cst == 500) novo = 60, tipo = 1;
        }
        // A value of -1 means no CST matched, so CST, kind and rates stay as they were.
        if (novo < 0) return;
        SetCST(t, novo);
        t.TipoTributacao = static_cast<std::uint8_t>(tipo);
        // Only the kind 5 results, CST 900 or 90, lose their ICMS rates.
        if (tipo == 5) zeraICMS(t);
    });
}

void TTributacaoDevolucaoAVista::SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) {
    // Only the nil check: a missing taxation must not crash the screen.
    TTributacaoInterfaceBase::ValidaParametrosAlteraCFOP(p, cfop);
    const QString texto = QString::number(cfop.lct_cfop_lcto);
    // Only CFOPs whose decimal text starts with 5 or 6 are swapped; for example, 1202 returns here
    // without GravaOrigemECST.
    if (!texto.startsWith(u'5') && !texto.startsWith(u'6')) return;
    std::int32_t devolucao = cfop.lct_cfop_lcto;
    QString status;
    // The fourth argument is true for a 5xxx CFOP and false for a 6xxx one. The lookup writes the
    // return CFOP into devolucao, and a non-empty status makes the next line throw.
    CFOPs().Get_CFOP_Devolucao(devolucao, p.TipoNota, texto.startsWith(u'5'), p.TipoProcesso, p.ModoRetornoMRQ600,
                               status);
    if (!status.isEmpty())
        throw Exception(QStringLiteral(
            "Não foi informado o CFOP para Retorno de Cliente (devolução de venda) correspondente ao CFOP. Configure "
            "em \"Parâmetros > Configuração Tributária > Guia CFOP\" para continuar a emissão."));
    // The result is narrowed to 16 bits before it is stored.
    cfop.lct_cfop_lcto = static_cast<std::int16_t>(devolucao);
    GravaOrigemECST(*p.Tributacao, cfop);
}
