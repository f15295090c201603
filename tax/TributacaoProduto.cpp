/*
 * Copies a product taxation member by member and clones its key.
 */
#include "tax/TributacaoProduto.h"

std::unique_ptr<TTributacao> TTributacaoProduto::Clone() const {
    auto c = std::make_unique<TTributacaoProduto>();
    // The key is cloned, not shared; a null key stays null instead of the fresh key the
    // constructor made.
    c->Chave = Chave ? Chave->Clone() : nullptr;
    c->Descricao = Descricao;
    c->NCM = NCM;
    c->UsuarioAlteracao = UsuarioAlteracao;
    c->DataAlteracao = DataAlteracao;
    c->CodBarra = CodBarra;
    c->CEST = CEST;
    // The taxation members copied start here; any member not named keeps the default of a newly
    // built object.
    c->AliquotaICMS = AliquotaICMS;
    c->PercReducaoBCICMSST = PercReducaoBCICMSST;
    c->PercReducaoBCICMS = PercReducaoBCICMS;
    c->TipoTributacao = TipoTributacao;
    c->FundoPobreza = FundoPobreza;
    c->AliquotaISS = AliquotaISS;
    c->AliquotaECF = AliquotaECF;
    c->PMC = PMC;
    c->MVA = MVA;
    c->ISSNatureza = ISSNatureza;
    c->ISSAtividade = ISSAtividade;
    c->ISSCnae = ISSCnae;
    c->ISSCodMunicipio = ISSCodMunicipio;
    c->IndiceCST = IndiceCST;
    c->OrigemMercadoria = OrigemMercadoria;
    c->BCICMSRet = BCICMSRet;
    c->VlrICMSRet = VlrICMSRet;
    c->VlrICMSSubst = VlrICMSSubst;
    c->BCFCPRet = BCFCPRet;
    c->VlrFCPRet = VlrFCPRet;
    c->PercICMSIsencaoParcial = PercICMSIsencaoParcial;
    return c;
}
