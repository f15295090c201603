/*
 * Sets the NF-e CST or CSOSN and the CFOP of an item from the branch state, destination state,
 * kind of recipient and buyer presence. It also suggests the transfer screen's CFOP per operation.
 * Validation runs before any mapping: the base checks first, then the NF-e fields. The CFOP step
 * may swap the CFOP for the ST CFOP of its table row before origin and CST are recorded.
 */
#include "tax/TributacaoNFe.h"

#include "masterdata/uClass_CFOP.h"
#include "framework/GenericException.h"

namespace {

[[noreturn]] void faltaNFe(const char* texto) {
    throw Exception(QString::fromUtf8(texto));
}

// Exact, case-sensitive comparison of the two state texts, with no trimming.
bool mesmoEstado(const TReg_SCFEMP& f, const QString& destino) {
    return f.Estado == destino;
}

// The same-state column of the NF-e: also a presential sale to a non-contributor.
bool comoInterna(const P_AlteraTributacao& p) {
    // Example: branch SP, destination RJ, TipoContribuinte 1 and PresencaComprador 1 count as
    // internal; the same sale with any other presence does not.
    return mesmoEstado(p.Reg_SCFEMP, p.UFDestino) || (p.TipoContribuinte != 0 && p.PresencaComprador == 1);
}

}  // namespace

void TTributacaoNFE::ValidaParametrosAlteraTributacaoConformeRegrasNota(const P_AlteraTributacao& p,
                                                                        const TTributacao* t) {
    TTributacaoInterfaceBase::ValidaParametrosAlteraTributacaoConformeRegrasNota(p, t);
    const char* prefixo = " TTributacaoNFE.ValidaParametrosAlteraTributacaoConformeRegrasNota -> Parametro ";
    // The lambda throws, so only the first missing field is reported; -1 is the unset value of
    // both codes.
    const auto f = [&](const char* o) { throw Exception(QString::fromUtf8(prefixo) + QString::fromUtf8(o)); };
    if (p.UFDestino.isEmpty()) f("UFDestino vazio");
    if (p.Reg_SCFEMP.Estado.isEmpty()) f("Reg_SCFEMP.Estado vazio");
    if (p.TipoContribuinte == -1) f("TipoContribuinte vazio");
    if (p.PresencaComprador == -1) f("PresencaComprador vazio");
}

void TTributacaoNFE::SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoNFe.AlteraTributacaoNormal "), [&] {
        ZeraPMCMVA(t);
        const bool interna = comoInterna(p);
        // An interstate sale to a non-contributor not made remotely returns here, with PMC and MVA
        // zeroed but the CST untouched.
        if (!interna && !Contribuinte(p.TipoContribuinte) && !PresencaRemota(p.PresencaComprador)) return;
        switch (t.TipoTributacao) {
        case 0:
            // Inside the state, deferral wins over reduction: 33.33 % deferral with 10 % reduction
            // gives 51, reduction alone gives 20, neither gives 0. Interstate, type 0 always gets
            // 0.
            if (!interna) SetCST(t, 0);
            else SetCST(t, t.PercDiferimento > Currency() ? 51 : t.PercReducaoBCICMS > Currency() ? 20 : 0);
            break;
        case 1: SetCST(t, interna ? 60 : 0); break;
        case 2: case 4: SetCST(t, 40); break;
        case 3: SetCST(t, 41); break;
        // Type 5 depends on the recipient alone, not on the state: 90 for a contributor, else 41.
        case 5: SetCST(t, Contribuinte(p.TipoContribuinte) ? 90 : 41); break;
        case 6: SetCST(t, 50); break;
        case 7: SetCST(t, 51); break;
        case 8: SetCST(t, 90); break;
        default: ErroTipo(t.TipoTributacao);
        }
    });
}

void TTributacaoNFE::SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) {
    const QString prefixo = QStringLiteral(" TTributacaoNFe.AlteraTributacaoSimplesNacional ") +
                            QString::fromLatin1(mesmoEstado(p.Reg_SCFEMP, p.UFDestino) ? "-1" : "0");
    Protege_ComPrefixo(prefixo, [&] {
        ZeraPMCMVA(t);
        const TReg_SCFEMP& f = p.Reg_SCFEMP;
        const bool contribuinte = Contribuinte(p.TipoContribuinte);
        if (comoInterna(p)) {
            switch (t.TipoTributacao) {
            case 0:
                SetCSOSNDaFilial(t, contribuinte ? f.CSON_Contribuinte_ICMS : f.CSON_Nao_Contribuinte_ICMS);
                // The type is rewritten to 5 after the CSOSN is taken, so later steps see the item
                // as type 5.
                t.TipoTributacao = 5;
                break;
            // Internal type 1 takes a fixed 500; interstate, it takes the branch's ICMS CSOSN in
            // the switch below.
            case 1: SetCST(t, 500); break;
            case 2:
                SetCSOSNDaFilial(t, contribuinte ? f.CSOSN_Contribuinte_ProdVda : f.CSOSN_Nao_Contribuinte_ProdVda);
                break;
            case 3: case 4: case 5: case 6: case 7: SetCST(t, 400); break;
            case 8: SetCST(t, 900); break;
            default: ErroTipo(t.TipoTributacao);
            }
            return;
        }
        // Same early return as the normal regime: a non-contributor not buying remotely keeps the
        // codes it had.
        if (!contribuinte && !PresencaRemota(p.PresencaComprador)) return;
        switch (t.TipoTributacao) {
        case 0: case 1:
            SetCSOSNDaFilial(t, contribuinte ? f.CSON_Contribuinte_ICMS : f.CSON_Nao_Contribuinte_ICMS);
            break;
        case 2:
            SetCSOSNDaFilial(t, contribuinte ? f.CSOSN_Contribuinte_ProdVda : f.CSOSN_Nao_Contribuinte_ProdVda);
            break;
        case 3: case 4: case 5: case 6: case 7: SetCST(t, 400); break;
        case 8: SetCST(t, 900); break;
        default: ErroTipo(t.TipoTributacao);
        }
    });
}

void TTributacaoNFE::ValidaParametrosAlteraCFOP(const P_AlteraCFOP& p, const TNI_LctoCFOP& cfop) {
    // Base check first; then the suggested CFOP must be positive, and both the operation and the
    // kind of recipient must be set.
    TTributacaoInterfaceBase::ValidaParametrosAlteraCFOP(p, cfop);
    if (cfop.lct_cfop_lcto <= 0) faltaNFe(" TTributacaoNFE.ValidaParametrosAlteraCFOP -> Nenhuma CFOP sugerida");
    if (p.TipoOperacao == -1)
        faltaNFe(" TTributacaoNFE.ValidaParametrosAlteraCFOP -> Nenhum Tipo de Operação Informado");
    if (p.TipoContribuinte == -1)
        faltaNFe(" TTributacaoNFE.ValidaParametrosAlteraCFOP -> Nenhum Tipo de Contribuinte Informado");
}

void TTributacaoNFE::SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) {
    // Only the nil check: a missing taxation must not crash the screen.
    TTributacaoInterfaceBase::ValidaParametrosAlteraCFOP(p, cfop);
    QString status;
    // The operation type is cast to TTipoCFOP for the lookup; any status text counts as a failure
    // and is reported with the CFOP.
    CFOPs().Consultar(cfop.lct_cfop_lcto, static_cast<TTipoCFOP>(p.TipoOperacao), status);
    if (!status.isEmpty())
        throw Exception(QStringLiteral("Erro ao consultar CFOP %1 %2").arg(cfop.lct_cfop_lcto).arg(status));
    TReg_SCFCFO linha;
    CFOPs().Get_Registro(linha);
    // Only a same-state ST item (type 1) whose row has a positive CFOP_ST swaps its CFOP; for
    // example, 5102 with CFOP_ST 5405 becomes 5405.
    if (mesmoEstado(p.Reg_SCFEMP, p.UFDestino) && p.Tributacao->TipoTributacao == 1 && linha.CFOP_ST > 0)
        cfop.lct_cfop_lcto = static_cast<std::int16_t>(linha.CFOP_ST);
    GravaOrigemECST(*p.Tributacao, cfop);
}

void Sugere_CFOPOperacao(TNI_LctoCFOP& cfop, std::uint8_t operacao, QString& mensagem, std::uint8_t grupo,
                         bool mesmoEstado, const QStringList& cfopsAtivos) {
    // Message and CFOP are cleared first, so a path that sets neither leaves CFOP 0 and no
    // message; an unknown operation ends that way.
    mensagem.clear();
    cfop.lct_cfop_lcto = 0;
    if (cfopsAtivos.isEmpty()) {
        mensagem = QStringLiteral("Nenhum CFOP ativo para a operação.");
        return;
    }
    int sugerido = 0;
    switch (operacao) {
    case 0:
        if (grupo == 16) {
            const int usoConsumo = mesmoEstado ? 5557 : 6557;
            // Of all operations, only this one checks the active list, comparing the code as text;
            // 5152 and 6152 are suggested unchecked.
            if (cfopsAtivos.contains(QString::number(usoConsumo))) {
                sugerido = usoConsumo;
            } else {
                mensagem = QStringLiteral(
                               "O Item informado pertence ao grupo principal Uso Consumo. Sendo assim, deverá ser "
                               "informado CFOP %1")
                               .arg(usoConsumo);
            }
        } else {
            sugerido = mesmoEstado ? 5152 : 6152;
        }
        break;
    case 1: case 4: case 5: case 6: case 13: {
        bool ok = false;
        // The first active entry is used after trimming: " 5102 " gives 5102, a non-number gives
        // 0.
        sugerido = cfopsAtivos.first().trimmed().toInt(&ok);
        if (!ok) sugerido = 0;
        break;
    }
    case 2: sugerido = 5927; break;
    case 3: sugerido = mesmoEstado ? 5910 : 6910; break;
    // These three ignore the state and always take 5102.
    case 9: case 11: case 12: sugerido = 5102; break;
    default: break;
    }
    cfop.lct_cfop_lcto = static_cast<std::int16_t>(sugerido);
}
