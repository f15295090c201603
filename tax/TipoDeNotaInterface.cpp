/*
 * Implements the shared part of the note-type rules, the NFC-e and SAT rules, the lookup's
 * validation and the calculator's fixed step order. AlteraTributacaoConformeRegrasNota validates,
 * then dispatches on the branch's regime to the subclass's normal or Simples Nacional mapping.
 * State rules are read through comRegraUF, which builds a key from the branch's state and regime
 * and uses a short-lived controller. A missing required parameter raises Exception with a text
 * naming the method.
 */
#include "tax/TipoDeNotaInterface.h"

#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilTributacao.h"
#include "masterdata/uClass_CFOP.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "tax/RegraUFCTRL.h"

namespace {

[[noreturn]] void faltaTipoDeNota(const char* texto) {
    throw Exception(QString::fromUtf8(texto));
}

// The state rule of the branch's state and regime, read through a controller freed at once.
template <typename F>
auto comRegraUF(std::uint8_t canal, const TReg_SCFEMP& filial, F&& ler) {
    // The controller owns the rule that Find returns, so ler must copy what it needs before
    // returning; the pointer dies with ctrl.
    TRegraUFCTRL ctrl(canal);
    auto chave = std::make_unique<TRegraUF>();
    chave->SetUF(filial.Estado);
    chave->SetEnquadramento(Enquadramento_ParaRegraUF(EnquadramentoDe(filial)));
    return ler(ctrl.Find(std::move(chave)));
}

}  // namespace

TEnquadramento EnquadramentoDe(const TReg_SCFEMP& filial) {
    return Enquadramento_DeSCFEMP(filial.Enquadramento, filial.Codigo);
}

int CSTDe(const TTributacao& t) {
    // QString::toInt yields 0 for a code that is not a number, the same result as CST 00.
    return Get_CodigoCST(t.IndiceCST).toInt();
}

void SetCST(TTributacao& t, int numero) {
    t.IndiceCST = Get_IndiceCST_ByNumero(numero, t.IndiceCST);
}

void SetCSOSNDaFilial(TTributacao& t, int codigo) {
    t.IndiceCST = Get_IndiceCST(QString::number(codigo), true);
}

void TTributacaoInterfaceBase::AlteraTributacaoConformeRegrasNota(P_AlteraTributacao& p, TTributacao* t) {
    ValidaParametrosAlteraTributacaoConformeRegrasNota(p, t);
    if (Enquadramento_ICMSNormal(EnquadramentoDe(p.Reg_SCFEMP)))
        SetTributacaoNormal(p, *t);
    else
        SetTributacaoSimplesNacional(p, *t);
    // Runs after the mapping because VerificaDestacarICMSDesonerado reads the CST the mapping just
    // set.
    t->ModoDesoneracao = VerificaDestacarICMSDesonerado(p, *t);
}

void TTributacaoInterfaceBase::ValidaParametrosAlteraTributacaoConformeRegrasNota(const P_AlteraTributacao& p,
                                                                                  const TTributacao* t) {
    if (!t)
        faltaTipoDeNota(" TTributacaoInterfaceBase.ValidaParametrosAlteraTributacaoConformeRegrasNota -> Parametro "
              "Tributação nil");
    const QString codigo = p.Reg_SCFEMP.Codigo.trimmed();
    // A code of "0" counts as not informed, just like a blank or all-space code.
    if (codigo.isEmpty() || codigo == u"0")
        faltaTipoDeNota(" TTributacaoInterfaceBase.ValidaParametrosAlteraTributacaoConformeRegrasNota -> Parametro "
              "Reg_SCFEMP não informado");
}

void TTributacaoInterfaceBase::ValidaParametrosAlteraCFOP(const P_AlteraCFOP& p, const TNI_LctoCFOP&) {
    if (!p.Tributacao) faltaTipoDeNota(" TTributacaoInterfaceBase.ValidaParametrosAlteraCFOP -> Parametro Tributação nil");
}

void TTributacaoInterfaceBase::SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) {
    // The base sets no CFOP; it only checks that a taxation was given.
    ValidaParametrosAlteraCFOP(p, cfop);
}

std::uint8_t TTributacaoInterfaceBase::VerificaDestacarICMSDesonerado(const P_AlteraTributacao& p,
                                                                     const TTributacao& t) const {
    // Exact text comparison: for a branch in SP selling to RJ this returns 1 without reading a
    // rule.
    if (p.Reg_SCFEMP.Estado != p.UFDestino) return 1;
    // Only CSTs 20, 40, 41, 50, 51 and 90 consult the state rule; CST 00, for example, returns 1.
    switch (CSTDe(t)) {
    case 20: case 40: case 41: case 50: case 51: case 90:
        break;
    default:
        return 1;
    }
    // When the state has no rule for the regime, this gives 0, unlike the 1 of the earlier
    // branches.
    return comRegraUF(canal_, p.Reg_SCFEMP,
                      [](const TRegraUF* r) -> std::uint8_t { return r ? r->GetDestacarICMSDesonerado() : 0; });
}

void TTributacaoInterfaceBase::GravaOrigemECST(const TTributacao& t, TNI_LctoCFOP& cfop, bool comOrigem) {
    if (comOrigem) cfop.lct_origem_mercadoria = static_cast<std::int16_t>(t.OrigemMercadoria);
    cfop.lct_cst_csosn = static_cast<std::int16_t>(CSTDe(t));
}

void TTributacaoInterfaceBase::ZeraPMCMVA(TTributacao& t) {
    t.PMC = t.PercReducaoBCICMSST = t.MVA = Currency();
}

void TTributacaoInterfaceBase::ZeraAliquotas(TTributacao& t) {
    t.AliquotaICMS = t.FundoPobreza = t.PercICMSIsencaoParcial = Currency();
}

void TTributacaoInterfaceBase::CFOPVarejo(TNI_LctoCFOP& cfop, int tipo, bool zeraICMS) {
    switch (tipo) {
    case 4:
        cfop.lct_cfop_lcto = 5933;
        break;
    case 0: case 2: case 3: case 5: case 8:
        cfop.lct_cfop_lcto = zeraICMS ? 5104 : 5102;
        break;
    case 1:
        cfop.lct_cfop_lcto = zeraICMS ? 5104 : 5405;
        break;
    default:
        break;
    }
}

void TTributacaoInterfaceBase::ErroTipo(int tipo, const QString& texto) {
    // The type is appended to the text, giving "...Código: 9" for type 9.
    throw Exception(texto + QString::number(tipo));
}

TTributacaoInterfaceNFe::TTributacaoInterfaceNFe(std::uint8_t canal)
    : TTributacaoInterfaceBase(canal), cfop_(std::make_unique<TClass_CFOP>(canal)) {}

TTributacaoInterfaceNFe::~TTributacaoInterfaceNFe() = default;

TTributacaoInterfaceBaseNFCeSat::TTributacaoInterfaceBaseNFCeSat(std::uint8_t canal)
    : TTributacaoInterfaceBase(canal),
      ZeraICMSNFCeSat(ParametrosHost::Ligado(ParametroHost::ZeraICMSNFCeSat)) {}

void TTributacaoInterfaceBaseNFCeSat::SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoInterfaceBaseNFCeSat.SetTributacaoNormal "),
                       [&] { ZeraICMS(p, t, false); });
}

void TTributacaoInterfaceBaseNFCeSat::SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoInterfaceBaseNFCeSat.SetTributacaoSimplesNacional "),
                       [&] { ZeraICMS(p, t, p.Reg_SCFEMP.ICMS_Vda_ECF_NFCe_SAT == 0); });
}

void TTributacaoInterfaceBaseNFCeSat::MapeiaSimplesNacional(const P_AlteraTributacao& p, TTributacao& t,
                                                            bool guardaFCP) {
    const TReg_SCFEMP& f = p.Reg_SCFEMP;
    const bool flag = f.ICMS_Vda_ECF_NFCe_SAT != 0;
    // Types 0 and 8 take the coupon rate as ICMS rate only when the setting is non-zero; otherwise
    // the ICMS rate is zeroed, and for type 8 the coupon rate too.
    if (t.TipoTributacao == 0 || t.TipoTributacao == 8) {
        if (flag) {
            t.AliquotaICMS = t.AliquotaECF;
        } else {
            t.AliquotaICMS = Currency();
            if (t.TipoTributacao == 8) t.AliquotaECF = Currency();
        }
        // FCP is saved before the next line clears it; with the setting at zero the saved share is
        // zero.
        if (guardaFCP) t.FundoPobrezaReservado = flag ? t.FundoPobreza : Currency();
        t.PercReducaoBCICMS = t.FundoPobreza = t.PercICMSIsencaoParcial = Currency();
    }
    switch (t.TipoTributacao) {
    case 0: case 3: SetCSOSNDaFilial(t, f.CSOSN_NFCe_SAT); break;
    case 1: SetCST(t, 500); break;
    case 2: SetCSOSNDaFilial(t, f.CSOSN_Nao_Contribuinte_ProdVda); break;
    case 4: SetCST(t, 400); break;
    // Type 5 depends on the same setting: non-zero gives CST 400, zero gives the branch's coupon
    // CSOSN.
    case 5: flag ? SetCST(t, 400) : SetCSOSNDaFilial(t, f.CSOSN_NFCe_SAT); break;
    case 8: SetCST(t, 900); break;
    // Types 6 and 7, and any unlisted type, raise through ErroTipo.
    default: ErroTipo(t.TipoTributacao);
    }
}

bool TTributacaoInterfaceBaseNFCeSat::VerificaDestacarTrib5104(const P_AlteraTributacao& p) const {
    return comRegraUF(Canal(), p.Reg_SCFEMP,
                      [](const TRegraUF* r) { return r && r->GetDestacarTrib5104() == 2; });
}

void TTributacaoInterfaceBaseNFCeSat::ZeraICMS(const P_AlteraTributacao& p, TTributacao& t, bool forcar) {
    // Acts only with the host switch on and only for types 0 and 8; every other type keeps its
    // rates.
    if (!ZeraICMSNFCeSat || (t.TipoTributacao != 0 && t.TipoTributacao != 8)) return;
    if (!forcar && VerificaDestacarTrib5104(p)) return;
    // Type 0 becomes 5 and type 8 keeps its type; then the ICMS, ISS and coupon rates, both base
    // reductions, FCP and the partial exemption go to zero.
    if (t.TipoTributacao != 8) t.TipoTributacao = 5;
    t.AliquotaICMS = t.AliquotaISS = t.AliquotaECF = Currency();
    t.PercReducaoBCICMS = t.PercReducaoBCICMSST = t.FundoPobreza = t.PercICMSIsencaoParcial = Currency();
}

TConsultaTributacao::TConsultaTributacao(std::uint8_t canal)
    : canal_(canal), ctrl_(std::make_unique<TTributacaoProdutoCTRL>(canal)) {}

TConsultaTributacao::~TConsultaTributacao() = default;

std::unique_ptr<TTributacao> TConsultaTributacao::Retrieve_Tributacao(P_ConsultaTributacao& p) {
    ValidaParametrosRetrieve_Tributacao(p);
    return nullptr;
}

void TConsultaTributacao::ValidaParametrosRetrieve_Tributacao(const P_ConsultaTributacao& p) {
    if (!p.ChaveTributacao)
        faltaTipoDeNota(" TConsultaTributacao.ValidaParametrosRetrieve_Tributacao -> Parametro ChaveTributacao nil");
    // A product code of 0 counts as missing.
    if (p.ChaveTributacao->Codigo_Produto == 0)
        faltaTipoDeNota(" TConsultaTributacao.ValidaParametrosRetrieve_Tributacao -> Parametro "
              "ChaveTributacao.Codigo_Produto nil");
}

void TCalculoImposto::CalculaImpostos(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // Validation raises before any step runs, so a missing taxation leaves the item untouched.
    ValidaParametrosCalculaImpostos(p);
    CalculaICMS(p, item);
    CalculaFCP(p, item);
    CalculaICMSST(p, item);
    CalculaICMSSTRetido(p, item);
    CalculaFCPST(p, item);
    CalculaFCPSTRetido(p, item);
    CalculaDesoneracao(p, item);
    CalculaISS(p, item);
    CalculaPartilhaICMS(p, item);
    CalculaCreditoSimples(p, item);
    CalculaICMSEfetivo(p, item);
    CalculaAjusteICMS(p, item);
    CalculaICMSIsencao(p, item);
}

void TCalculoImposto::ValidaParametrosCalculaImpostos(const P_CalculoImposto& p) {
    if (!p.Tributacao) faltaTipoDeNota(" TCalculoImposto.ValidaParametrosCalculaImpostos -> Parametro Tributação nil");
}
