// Writing side of the customer data access: the customer row, its change log, references, flags,
// trail and integration pendency, then the rows that hang off it (dependents, memberships, cards,
// card-administrator link, consent). Every row is one insert whose duplicate-key part updates only
// what changed; nothing here opens or ends a transaction.

#include <QList>
#include <QSet>

#include "customers/ClienteDAO.h"
#include "customers/ClienteUtil.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_NSUKV7.h"
#include "masterdata/uClass_Rastreabilidade.h"
#include "platform/host/dk_cmyf.h"

namespace {

// The class name every Protege_Generico call of this file passes along with the method name;
// InsertUpdate_Referencias and InsertUpdate_Cadcli2 pass an empty method name.
const QString kClasseClienteGravacao = QStringLiteral("TClienteDAO");

// Booleans are written as the text "1" or "0", which is why the flag columns of the tables below
// are bound as SQL_TEXTO even though they hold a bool.
QString b01(bool v) {
    return v ? QStringLiteral("1") : QStringLiteral("0");
}
QString n(qint64 v) {
    return QString::number(v);
}
// Money goes out as text with two decimals through Currency::toString, so the decimal columns
// never receive the currency's own text form.
QString dec2(Currency v) {
    return v.toString(2);
}

// E-mails 1 to 4 each followed by ";" when not blank, then the fifth alone.
QString textoEmails(const TCliente& c) {
    // The five e-mails share one column; blank ones are dropped rather than kept as empty pieces.
    // For example, e-mails "a@x", " ", "b@y", "", "c@z" give "a@x;b@y;c@z".
    QString t;
    for (const QString& e : {c.GetEmail1(), c.GetEmail2(), c.GetEmail3(), c.GetEmail4()})
        if (!e.trimmed().isEmpty()) t += e + QLatin1Char(';');
    // The fifth e-mail takes no trailing ";". If it is blank, the text ends with the ";" of the
    // last non-blank one among the first four.
    if (!c.GetEmail5().trimmed().isEmpty()) t += c.GetEmail5();
    return t;
}

// The e-mails read back from their one column: each of the first five pieces that is not blank.
void leEmails(int canal, const char* coluna, std::int64_t, TCliente& c) {
    // The setters are indexed by the piece number Distribui_Emails reports, so piece 0 goes to
    // SetEmail1 and piece 4 goes to SetEmail5.
    void (TCliente::*setEmail[])(const QString&) = {&TCliente::SetEmail1, &TCliente::SetEmail2,
                                                    &TCliente::SetEmail3, &TCliente::SetEmail4,
                                                    &TCliente::SetEmail5};
    Distribui_Emails(LeituraCampos::TextoLongo(canal, QLatin1String(coluna)),
                     [&](int i, const QString& e) { (c.*setEmail[i])(e); });
}

// A flag of cadcli2, stored as a number or a word.
template <void (TCliente::*S)(const bool&)>
void leFlagBranda(int canal, const char* coluna, std::int64_t, TCliente& c) {
    (c.*S)(LeituraCampos::BoolBrando(LeituraCampos::Texto(canal, QLatin1String(coluna))));
}

// The columns of each table the save writes; a change of a labelled column goes to the change log.
// The customer's and the membership's columns that are read back name their setters.
const MapaLinha::TabelaAcesso<TCliente> kCadcli = {
    {"cli_codigo", "codigo", SQL_INTEIRO, [](const TCliente& r) { return n(r.GetKey().GetCodigo()); },
     nullptr, true, nullptr,
     [](int canal, const char* coluna, std::int64_t padrao, TCliente& r) {
         // The code lives in the key object rather than behind a plain setter, so this column
         // carries its own reader instead of porSetter; it sets the code on GetKey() with the
         // default the mapper supplies.
         r.GetKey().SetCodigo(LeituraCampos::Inteiro64Padrao(canal, QLatin1String(coluna), padrao));
     }},
    {"cli_nome", "nome", SQL_TEXTO, [](const TCliente& r) { return r.GetNome(); }, "Nome", false, nullptr,
     &MapaLinha::porSetter<&TCliente::SetNome>},
    {"cli_endereco", "endereco", SQL_TEXTO, [](const TCliente& r) { return r.GetEndereco(); }, "Endereço",
     false, nullptr, &MapaLinha::porSetter<&TCliente::SetEndereco>},
    {"cli_endereco_num", "endereco_num", SQL_TEXTO, [](const TCliente& r) { return r.GetEnderecoNum(); },
     "Número", false, nullptr, &MapaLinha::porSetter<&TCliente::SetEnderecoNum>},
    {"cli_cidade", "cidade", SQL_INTEIRO, [](const TCliente& r) { return n(r.GetCidade()); }, "Cidade", false,
     nullptr, &MapaLinha::porSetter<&TCliente::SetCidade>},
    {"cli_bairro", "bairro", SQL_INTEIRO, [](const TCliente& r) { return n(r.GetBairro()); }, "Bairro", false,
     nullptr, &MapaLinha::porSetter<&TCliente::SetBairro>},
    {"cli_complemento", "complemento", SQL_TEXTO, [](const TCliente& r) { return r.GetComplemento(); },
     "Complemento", false, nullptr, &MapaLinha::porSetter<&TCliente::SetComplemento>},
    {"cli_proximo", "proximo", SQL_TEXTO, [](const TCliente& r) { return r.GetProximo(); }, "Próximo", false,
     nullptr, &MapaLinha::porSetter<&TCliente::SetProximo>},
    {"cli_cep", "cep", SQL_TEXTO, [](const TCliente& r) { return r.GetCEP(); }, "CEP", false, nullptr,
     &MapaLinha::porSetter<&TCliente::SetCEP>},
    {"cli_telefone", "telefone", SQL_TEXTO, [](const TCliente& r) { return r.GetTelefone(); }, "Telefone",
     false, nullptr, &MapaLinha::porSetter<&TCliente::SetTelefone>},
    {"cli_celular", "celular", SQL_TEXTO, [](const TCliente& r) { return r.GetCelular(); }, "Celular", false,
     nullptr, &MapaLinha::porSetter<&TCliente::SetCelular>},
    {"cli_email", "email", SQL_TEXTO, [](const TCliente& r) { return textoEmails(r); }, "E-Mail", false,
     nullptr, leEmails},
    {"cli_dt_nascto", "dt_nascto", SQL_DATA, [](const TCliente& r) { return r.GetDataNascimento(); },
     "Data Nascimento", false, nullptr, &MapaLinha::porSetter<&TCliente::SetDataNascimento>},
    {"cli_local_nascto", "local_nascto", SQL_TEXTO, [](const TCliente& r) { return r.GetNaturalidade(); },
     "Naturalidade", false, nullptr, &MapaLinha::porSetter<&TCliente::SetNaturalidade>},
    {"cli_sexo", "sexo", SQL_INTEIRO, [](const TCliente& r) { return n(r.GetSexo()); }, "Sexo", false,
     nullptr, &MapaLinha::porSetter<&TCliente::SetSexo>},
    {"cli_cpf_cnpj", "cpf_cnpj", SQL_TEXTO, [](const TCliente& r) { return r.GetCPFCNPJ(); }, "CPF/CNPJ",
     false, nullptr, &MapaLinha::porSetter<&TCliente::SetCPFCNPJ>},
    {"cli_doc_numero", "doc_numero", SQL_TEXTO, [](const TCliente& r) { return r.GetNumeroDoc(); },
     "Número Documento", false, nullptr, &MapaLinha::porSetter<&TCliente::SetNumeroDoc>},
    {"cli_doc_tipo_docto", "doc_tipo_docto", SQL_INTEIRO,
     [](const TCliente& r) { return n(r.GetTipoDocumento()); }, "Tipo de Documento", false, nullptr,
     &MapaLinha::porSetter<&TCliente::SetTipoDocumento>, 1},
    {"cli_doc_orgao_exp", "doc_orgao_exp", SQL_TEXTO, [](const TCliente& r) { return r.GetOrgaoExp(); },
     "Orgão Expeditor", false, nullptr, &MapaLinha::porSetter<&TCliente::SetOrgaoExp>},
    {"cli_doc_uf", "doc_uf", SQL_TEXTO, [](const TCliente& r) { return r.GetDocumentoUF(); }, "UF Documento",
     false, nullptr, &MapaLinha::porSetter<&TCliente::SetDocumentoUF>},
    {"cli_ie", "ie", SQL_TEXTO, [](const TCliente& r) { return r.GetInscricaoEstadual(); }, "IE", false,
     nullptr, &MapaLinha::porSetter<&TCliente::SetInscricaoEstadual>},
    {"cli_tipo_contribuinte", "tipo_contribuinte", SQL_INTEIRO,
     [](const TCliente& r) { return n(r.GetTipoContribuinte()); }, "Tipo Contribuinte", false, nullptr,
     &MapaLinha::porSetter<&TCliente::SetTipoContribuinte>},
    {"cli_suframa", "suframa", SQL_TEXTO, [](const TCliente& r) { return r.GetSuframa(); }, nullptr, false,
     nullptr, &MapaLinha::porSetter<&TCliente::SetSuframa>},
    {"cli_senha", "senha", SQL_INTEIRO, [](const TCliente& r) { return n(r.GetSenha()); }, nullptr, false,
     nullptr, &MapaLinha::porSetter<&TCliente::SetSenha>},
    {"cli_nome_pai", "nome_pai", SQL_TEXTO, [](const TCliente& r) { return r.GetNomePai(); }, "Pai", false,
     nullptr, &MapaLinha::porSetter<&TCliente::SetNomePai>},
    {"cli_nome_mae", "nome_mae", SQL_TEXTO, [](const TCliente& r) { return r.GetNomeMae(); }, "Mãe", false,
     nullptr, &MapaLinha::porSetter<&TCliente::SetNomeMae>},
    {"cli_estado_civil", "estado_civil", SQL_INTEIRO, [](const TCliente& r) { return n(r.GetEstadoCivil()); },
     "Estado Civil", false, nullptr, &MapaLinha::porSetter<&TCliente::SetEstadoCivil>},
    {"cli_conjuge", "conjuge", SQL_TEXTO, [](const TCliente& r) { return r.GetConjuge(); }, "Conjuge", false,
     nullptr, &MapaLinha::porSetter<&TCliente::SetConjuge>},
    {"cli_dt_nascto_conj", "dt_nascto_conj", SQL_DATA,
     [](const TCliente& r) { return r.GetDataNascConjuge(); }, "Nascimento Conjuge", false, nullptr,
     &MapaLinha::porSetter<&TCliente::SetDataNascConjuge>},
    {"cli_renda_familiar", "renda_familiar", SQL_DECIMAL,
     [](const TCliente& r) { return dec2(r.GetRendaFamiliar()); }, "Renda Familiar", false, nullptr,
     &MapaLinha::porSetter<&TCliente::SetRendaFamiliar>},
    {"cli_casa_propria", "casa_propria", SQL_TEXTO, [](const TCliente& r) { return b01(r.GetCasaPropria()); },
     "Casa Própria", false, nullptr, &MapaLinha::porSetter<&TCliente::SetCasaPropria>},
    {"cli_tempo_resid", "tempo_resid", SQL_INTEIRO,
     [](const TCliente& r) { return n(r.GetTempoResidencia()); }, "Tempo Residencia", false, nullptr,
     &MapaLinha::porSetter<&TCliente::SetTempoResidencia>},
    {"cli_spc", "spc", SQL_TEXTO, [](const TCliente& r) { return b01(r.GetSPC()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TCliente::SetSPC>},
    {"cli_nao_ligar_pv", "nao_ligar_pv", SQL_TEXTO,
     [](const TCliente& r) { return b01(r.GetNaoLigarPosVenda()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TCliente::SetNaoLigarPosVenda>},
    {"cli_conta_contabil", "conta_contabil", SQL_INTEIRO,
     [](const TCliente& r) { return n(r.GetContaContabil()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TCliente::SetContaContabil>},
    {"cli_pontuacao", "pontuacao", SQL_INTEIRO, [](const TCliente& r) { return n(r.GetPontuacao()); },
     nullptr, false, nullptr, &MapaLinha::porSetter<&TCliente::SetPontuacao>},
    {"cli_beneficio", "beneficio", SQL_INTEIRO, [](const TCliente& r) { return n(r.GetBeneficio()); },
     "Beneficio Aposent.", false, nullptr, &MapaLinha::porSetter<&TCliente::SetBeneficio>},
    {"cli_controle", "controle", SQL_INTEIRO, [](const TCliente& r) { return n(r.GetControle()); }, nullptr,
     false, nullptr, &MapaLinha::porSetter<&TCliente::SetControle>},
    {"cli_cod_vend", "cod_vend", SQL_INTEIRO, [](const TCliente& r) { return n(r.GetVendedor()); }, nullptr,
     false, nullptr, &MapaLinha::porSetter<&TCliente::SetVendedor>},
};

// The customer's flags kept apart; written whole, read with the customer.
const MapaLinha::TabelaAcesso<TCliente> kCadcli2 = {
    {"cli_codigo", "cli_codigo", SQL_INTEIRO, [](const TCliente& r) { return n(r.GetKey().GetCodigo()); },
     nullptr, true},
    {"cli_iss_retido_nfse", "cli_iss_retido_nfse", SQL_TEXTO,
     [](const TCliente& r) { return b01(r.GetISSRetidoNFSe()); }, nullptr, false, nullptr,
     leFlagBranda<&TCliente::SetISSRetidoNFSe>},
    {"cli_termoassinado", "cli_termoassinado", SQL_TEXTO,
     [](const TCliente& r) { return b01(r.GetTermoAssinado()); }, nullptr, false, nullptr,
     leFlagBranda<&TCliente::SetTermoAssinado>},
    {"cli_anonimizado", "cli_anonimizado", SQL_TEXTO,
     [](const TCliente& r) { return b01(r.GetAnonimizado()); }, nullptr, false, nullptr,
     leFlagBranda<&TCliente::SetAnonimizado>},
};

// Every entry leaves the reader empty, so the mapper uses this table only to write dependents.
// Only the four "Dep." columns are labelled, so a change of situation or password is written but
// never logged.
const MapaLinha::TabelaAcesso<TDependente> kCadclidep = {
    {"dep_cliente", "cliente", SQL_INTEIRO,
     [](const TDependente& r) { return n(r.GetKey().GetCliente().GetCodigo()); }, nullptr, true},
    {"dep_codigo", "codigo", SQL_TEXTO, [](const TDependente& r) { return n(r.GetKey().GetCodigo()); },
     nullptr, true},
    {"dep_razao", "razao", SQL_TEXTO, [](const TDependente& r) { return r.GetNome(); }, "Dep. Nome"},
    {"dep_vinculo_titular", "vinculo_titular", SQL_TEXTO,
     [](const TDependente& r) { return r.GetParentesco(); }, "Dep. Parentesco"},
    {"dep_telefone", "telefone", SQL_TEXTO, [](const TDependente& r) { return r.GetTelefone(); },
     "Dep. Telefone"},
    {"dep_dt_nascto", "dt_nascto", SQL_DATA, [](const TDependente& r) { return r.GetDataNascimento(); },
     "Dep. Dt. Nscto"},
    {"dep_situacao", "situacao", SQL_INTEIRO, [](const TDependente& r) { return n(r.GetSituacao()); }},
    {"dep_senha", "senha", SQL_INTEIRO, [](const TDependente& r) { return n(r.GetSenha()); }},
};

// Both key columns come from the membership's key, and the agreement is the part that tells two
// memberships of one customer apart. Only the bank and workplace columns carry "Conv." labels, so
// changes to limits, discounts or situation are saved without a change log entry.
const MapaLinha::TabelaAcesso<TClienteConvenio> kClicnv = {
    {"cnv_cliente", "cliente", SQL_INTEIRO,
     [](const TClienteConvenio& r) { return n(r.GetKey().GetCliente().GetCodigo()); }, nullptr, true},
    {"cnv_empresa", "empresa", SQL_INTEIRO,
     [](const TClienteConvenio& r) { return n(r.GetKey().GetConvenio()); }, nullptr, true},
    {"cnv_num_cartao", "num_cartao", SQL_TEXTO, [](const TClienteConvenio& r) { return r.GetNumeroCartao(); },
     nullptr, false, nullptr, &MapaLinha::porSetter<&TClienteConvenio::SetNumeroCartao>},
    {"cnv_matricula", "matricula", SQL_TEXTO, [](const TClienteConvenio& r) { return r.GetMatricula(); },
     nullptr, false, nullptr, &MapaLinha::porSetter<&TClienteConvenio::SetMatricula>},
    {"cnv_identificacao", "identificacao", SQL_INTEIRO,
     [](const TClienteConvenio& r) { return n(r.GetIdentificacao()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetIdentificacao>},
    {"cnv_cartao_entregue", "cartao_entregue", SQL_TEXTO,
     [](const TClienteConvenio& r) { return b01(r.GetCartaoEntregue()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetCartaoEntregue>},
    {"cnv_bloq_pbm_aprazo", "bloq_pbm_aprazo", SQL_TEXTO,
     [](const TClienteConvenio& r) { return b01(r.GetBloqPBMAPrazo()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetBloqPBMAPrazo>},
    {"cnv_dia_vecto", "dia_vecto", SQL_INTEIRO,
     [](const TClienteConvenio& r) { return n(r.GetDiaVencimento()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetDiaVencimento>},
    {"cnv_prazo", "prazo", SQL_INTEIRO, [](const TClienteConvenio& r) { return n(r.GetPrazo()); }, nullptr,
     false, nullptr, &MapaLinha::porSetter<&TClienteConvenio::SetPrazo>},
    {"cnv_carencia", "carencia", SQL_INTEIRO, [](const TClienteConvenio& r) { return n(r.GetCarencia()); },
     nullptr, false, nullptr, &MapaLinha::porSetter<&TClienteConvenio::SetCarencia>},
    {"cnv_cobrar_juros", "cobrar_juros", SQL_TEXTO,
     [](const TClienteConvenio& r) { return b01(r.GetCobrarJuros()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetCobrarJuros>},
    {"cnv_limite_credito", "limite_credito", SQL_DECIMAL,
     [](const TClienteConvenio& r) { return dec2(r.GetLimiteCredito()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetLimiteCredito>},
    {"cnv_juros_atraso", "juros_atraso", SQL_TEXTO,
     [](const TClienteConvenio& r) { return b01(r.GetJurosAtraso()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetJurosAtraso>},
    {"cnv_desc_avista", "desc_avista", SQL_DECIMAL,
     [](const TClienteConvenio& r) { return dec2(r.GetDescAVista()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetDescAVista>},
    {"cnv_desc_aprazo", "desc_aprazo", SQL_DECIMAL,
     [](const TClienteConvenio& r) { return dec2(r.GetDescAPrazo()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetDescAPrazo>},
    {"cnv_desc_cheque", "desc_cheque", SQL_DECIMAL,
     [](const TClienteConvenio& r) { return dec2(r.GetDescCheque()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetDescCheque>},
    {"cnv_desc_cartao", "desc_cartao", SQL_DECIMAL,
     [](const TClienteConvenio& r) { return dec2(r.GetDescCartao()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetDescCartao>},
    {"cnv_situacao", "situacao", SQL_INTEIRO, [](const TClienteConvenio& r) { return n(r.GetSituacao()); },
     nullptr, false, nullptr, &MapaLinha::porSetter<&TClienteConvenio::SetSituacao>},
    {"cnv_dt_cadastro", "dt_cadastro", SQL_DATA,
     [](const TClienteConvenio& r) { return r.GetDataCadastro(); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetDataCadastro>},
    {"cnv_dt_alt_sit", "dt_alt_sit", SQL_DATA,
     [](const TClienteConvenio& r) { return r.GetDataAlteracaoSituacao(); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetDataAlteracaoSituacao>},
    {"cnv_dt_ult_alteracao", "dt_ult_alteracao", SQL_DATA,
     [](const TClienteConvenio& r) { return r.GetDataUltimaAlteracao(); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetDataUltimaAlteracao>},
    {"cnv_curva_abc", "curva_abc", SQL_TEXTO, [](const TClienteConvenio& r) { return r.GetCurvaABC(); },
     nullptr, false, nullptr, &MapaLinha::porSetter<&TClienteConvenio::SetCurvaABC>},
    {"cnv_dt_ult_compra", "dt_ult_compra", SQL_DATA,
     [](const TClienteConvenio& r) { return r.GetDataUltimaCompra(); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetDataUltimaCompra>},
    {"cnv_vlr_maior_cpr", "vlr_maior_cpr", SQL_DECIMAL,
     [](const TClienteConvenio& r) { return dec2(r.GetValorMaiorCompra()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetValorMaiorCompra>},
    {"cnv_banco", "banco", SQL_INTEIRO, [](const TClienteConvenio& r) { return n(r.GetBanco()); },
     "Conv. Banco", false, nullptr, &MapaLinha::porSetter<&TClienteConvenio::SetBanco>},
    {"cnv_agencia", "agencia", SQL_TEXTO, [](const TClienteConvenio& r) { return r.GetAgencia(); },
     "Conv. Agencia", false, nullptr, &MapaLinha::porSetter<&TClienteConvenio::SetAgencia>},
    {"cnv_conta_corrente", "conta_corrente", SQL_TEXTO,
     [](const TClienteConvenio& r) { return r.GetContaCorrente(); }, "Conv. Conta", false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetContaCorrente>},
    {"cnv_operacao_conta", "operacao_conta", SQL_TEXTO,
     [](const TClienteConvenio& r) { return r.GetOperacaoConta(); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetOperacaoConta>},
    {"cnv_empr_trab", "empr_trab", SQL_TEXTO,
     [](const TClienteConvenio& r) { return r.GetEmpresaTrabalho(); }, "Conv. Onde Trabalha", false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetEmpresaTrabalho>},
    {"cnv_ende_trab", "ende_trab", SQL_TEXTO,
     [](const TClienteConvenio& r) { return r.GetEnderecoTrabalho(); }, "Conv. Endereço", false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetEnderecoTrabalho>},
    {"cnv_num_trab", "num_trab", SQL_TEXTO, [](const TClienteConvenio& r) { return r.GetNumeroTrabalho(); },
     "Conv. Num. Endereço", false, nullptr, &MapaLinha::porSetter<&TClienteConvenio::SetNumeroTrabalho>},
    {"cnv_bairro_trab", "bairro_trab", SQL_INTEIRO,
     [](const TClienteConvenio& r) { return n(r.GetBairroTrabalho()); }, "Conv. Bairro", false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetBairroTrabalho>},
    {"cnv_fone_trab", "fone_trab", SQL_TEXTO, [](const TClienteConvenio& r) { return r.GetFoneTrabalho(); },
     "Conv. Telefone", false, nullptr, &MapaLinha::porSetter<&TClienteConvenio::SetFoneTrabalho>},
    {"cnv_funcao", "funcao", SQL_TEXTO, [](const TClienteConvenio& r) { return r.GetFuncaoTrabalho(); },
     "Conv. Função", false, nullptr, &MapaLinha::porSetter<&TClienteConvenio::SetFuncaoTrabalho>},
    {"cnv_data_admissao", "data_admissao", SQL_DATA,
     [](const TClienteConvenio& r) { return r.GetDataAdmissao(); }, "Conv. Admissao", false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetDataAdmissao>},
    {"cnv_mensagem", "mensagem", SQL_TEXTO,
     [](const TClienteConvenio& r) { return r.GetMensagem().left(250); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetMensagem>},
    {"cnv_observacao", "observacao", SQL_TEXTO,
     [](const TClienteConvenio& r) { return r.GetObservacao1() + r.GetObservacao2(); }},
    {"cnv_bloquear_sistema_fidelidade", "bloquear_sistema_fidelidade", SQL_TEXTO,
     [](const TClienteConvenio& r) { return b01(r.GetBloquearSistemaFidelidade()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetBloquearSistemaFidelidade>},
    {"cnv_integracao_fidelidade", "integracao_fidelidade", SQL_INTEIRO,
     [](const TClienteConvenio& r) { return n(r.GetIntegracaoFidelidade()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetIntegracaoFidelidade>},
    {"cnv_colaborador_fidelizou_marka", "colaborador_fidelizou_marka", SQL_INTEIRO,
     [](const TClienteConvenio& r) { return n(r.GetColaboradorFidelizouMarka()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetColaboradorFidelizouMarka>},
    {"cnv_copia_endereco", "copia_endereco", SQL_TEXTO,
     [](const TClienteConvenio& r) { return b01(r.GetCopiaEndereco()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetCopiaEndereco>},
    {"cnv_copia_cpf", "copia_cpf", SQL_TEXTO, [](const TClienteConvenio& r) { return b01(r.GetCopiaCPF()); },
     nullptr, false, nullptr, &MapaLinha::porSetter<&TClienteConvenio::SetCopiaCPF>},
    {"cnv_copia_rg", "copia_rg", SQL_TEXTO, [](const TClienteConvenio& r) { return b01(r.GetCopiaRG()); },
     nullptr, false, nullptr, &MapaLinha::porSetter<&TClienteConvenio::SetCopiaRG>},
    {"cnv_liberar_cobranca_te", "liberar_cobranca_te", SQL_TEXTO,
     [](const TClienteConvenio& r) { return b01(r.GetLiberarCobrancaTE()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetLiberarCobrancaTE>},
    {"cnv_fg_gravou_cadastro", "fg_gravou_cadastro", SQL_INTEIRO,
     [](const TClienteConvenio& r) { return n(r.GetFilialGravouCadastro()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetFilialGravouCadastro>},
    {"cnv_usuario_gravou_cadastro", "usuario_gravou_cadastro", SQL_TEXTO,
     [](const TClienteConvenio& r) { return r.GetUsuarioGravouCadastro(); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetUsuarioGravouCadastro>},
    {"cnv_cidade_trab", "cidade_trab", SQL_INTEIRO,
     [](const TClienteConvenio& r) { return n(r.GetCidadeTrabalho()); }, "Conv. Cidade", false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetCidadeTrabalho>},
    {"cnv_praticar_menor_preco", "cnv_praticar_menor_preco", SQL_INTEIRO,
     [](const TClienteConvenio& r) { return n(r.GetPraticarMenorPreco()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&TClienteConvenio::SetPraticarMenorPreco>, 2},
};

// None of these columns is labelled, and InsertUpdate_DependentesConvenio passes a logger that
// does nothing, so card changes never reach cliupdlog. The three key columns also identify the old
// card that the new one is compared with.
const MapaLinha::TabelaAcesso<TDependenteConvenio> kClicnvdep = {
    {"dep_cliente", "cliente", SQL_INTEIRO,
     [](const TDependenteConvenio& r) { return n(r.GetKey().GetDependente().GetCliente().GetCodigo()); },
     nullptr, true},
    {"dep_codigo", "codigo", SQL_TEXTO,
     [](const TDependenteConvenio& r) { return n(r.GetKey().GetDependente().GetCodigo()); }, nullptr, true},
    {"dep_empresa", "empresa", SQL_INTEIRO,
     [](const TDependenteConvenio& r) { return n(r.GetKey().GetConvenio()); }, nullptr, true},
    {"dep_cartao", "cartao", SQL_TEXTO, [](const TDependenteConvenio& r) { return r.GetCartao(); }},
    {"dep_limite_cred", "limite_cred", SQL_DECIMAL,
     [](const TDependenteConvenio& r) { return dec2(r.GetLimiteCredito()); }},
    {"dep_str_info", "str_info", SQL_TEXTO, [](const TDependenteConvenio& r) { return r.GetInformacoes(); },
     nullptr, false,
     // Blank information never overwrites what the card holds.
     [](const TDependenteConvenio& r) { return !r.GetInformacoes().trimmed().isEmpty(); }},
    {"dep_liberado", "liberado", SQL_INTEIRO,
     [](const TDependenteConvenio& r) { return b01(r.GetLiberado()); }},
};

// This is a linear search that returns the first element satisfying igual, or null when none does.
// The pointer points into the list, so it stays valid only while the list is unchanged; the
// callers use it as a const reference inside the same call.
template <typename T, typename Igual>
const T* procura(const TListaObjetos<T>& lista, Igual igual) {
    for (const auto& e : lista)
        if (igual(*e)) return e.get();
    return nullptr;
}

}  // namespace

// These accessors hand out the file-level tables, which exist for the program's whole run, so a
// caller may keep the reference.
const MapaLinha::TabelaAcesso<TCliente>& TClienteDAO::TabelaCadcli() {
    return kCadcli;
}

const MapaLinha::TabelaAcesso<TCliente>& TClienteDAO::TabelaCadcli2() {
    return kCadcli2;
}

const MapaLinha::TabelaAcesso<TClienteConvenio>& TClienteDAO::TabelaClicnv() {
    return kClicnv;
}

// The customer is loaded the same way Retrieve loads it, but without the filter of memberships,
// city, agreement or anonymisation. GravaCliente compares against this object to decide which
// columns changed and what to log.
std::unique_ptr<TCliente> TClienteDAO::RetrieveAnterior(const TKeyCliente& key) {
    const int c = canal_;
    sql_ = SQL_Cliente(false);
    Envia_SQL(sql_);
    MapaLinha::Valores(c).add(SQL_INTEIRO, n(key.GetCodigo()));
    Exec_SQL(c, EXEC_ABRIR);
    // A key with no row gives null, and GravaCliente then compares against a default customer. In
    // that case every labelled column whose value differs from its default is logged as a change.
    if (Exec_SQL(c, EXEC_EOF)) return nullptr;
    auto cliente = TableCliente(true);
    // The loop starts on the row the customer was mapped from, so that row's membership counts
    // too. A row whose cnv_empresa is blank adds nothing. For example, rows for agreements 1, 5
    // and 9 give three memberships.
    while (!Exec_SQL(c, EXEC_EOF)) {
        if (!LeituraCampos::Texto(c, QStringLiteral("cnv_empresa")).isEmpty())
            cliente->GetConvenios().push_back(TableToClienteConvenio(true, true, false, true));
        Exec_SQL(c, EXEC_PROXIMO);
    }
    return cliente;
}

std::int64_t TClienteDAO::GetNewKeyCliente() {
    return Protege_Generico(
        kClasseClienteGravacao, QStringLiteral("GetNewKeyCliente"), [&]() -> std::int64_t {
            const int c = canal_;
            // The next code is asked of the server function, and the physical branch parameter is
            // bound as its argument.
            sql_ = QStringLiteral("select fx_getnewclientcode(:fg) as proximocodigo");
            Envia_SQL(sql_);
            MapaLinha::Valores(c).add(SQL_INTEIRO,
                                      ParametrosHost::Texto(ParametroHost::FilialFisica).trimmed());
            Exec_SQL(c, EXEC_ABRIR);
            // When no row comes back the result is 0. Because GravaCliente assigns this result
            // unchecked, a new customer would then be written with code 0.
            if (Exec_SQL(c, EXEC_EOF)) return 0;
            return LeituraCampos::Inteiro64Padrao(c, QStringLiteral("proximocodigo"), 0);
        });
}

// This is the logger that linhaMudancas calls for each changed labelled column. It relies on
// contexto_ having been filled by GravaCliente and, for dependents and memberships, on the name
// and CPF/CNPJ set just before. For example, "Rua A" changed to "Rua B" gives "De: Rua A Para: Rua
// B", cut to 255 characters.
void TClienteDAO::Loga(const QString& rotulo, const QString& antigo, const QString& novo) {
    auto log =
        Criar_LGPDLog(contexto_.nome, contexto_.cpfCnpj, contexto_.usuario, contexto_.codigo, contexto_.dia,
                      rotulo, (QStringLiteral("De: ") + antigo + QStringLiteral(" Para: ") + novo).left(255));
    AddUpdateLog(*log);
}

void TClienteDAO::AddUpdateLog(TLGPDLog& log) {
    Protege_Generico(kClasseClienteGravacao, QStringLiteral("AddUpdateLog"), [&] {
        // Log statements run on the channel after canal_, wrapping from 4 back to 1, so canal_ 2
        // uses 3 and canal_ 4 uses 1. The statement prepared on canal_ is left untouched.
        const int aux = canal_ + 1 > 4 ? 1 : canal_ + 1;
        // Only an entry without a number (Id below 1) is numbered here. An entry that arrives with
        // an Id keeps it, and only its situation can change.
        const bool numerar = log.Id < 1;
        // The next number is read under a lock of the customer's entries, so that two saves of one
        // customer at once take different numbers instead of overwriting each other's entry.
        for (int tentativa = 1;; ++tentativa) {
            // Each try reads a fresh number, so a retry after a collision picks up the number the
            // other save just took.
            if (numerar) {
                Envia_SQL(
                    QStringLiteral("select ifnull(max(cli_id),0)+1 as new_id from cliupdlog where "
                                   "cli_codigo=:cli_codigo for update"));
                MapaLinha::Valores(aux).add(SQL_INTEIRO, n(log.Codigo));
                Exec_SQL(aux, EXEC_ABRIR);
                // This is max+1 over the customer's entries, so entries 1 to 4 give 5 and a
                // customer with no entries gives 1.
                log.Id = LeituraCampos::InteiroPadrao(aux, QStringLiteral("new_id"), 0);
            }
            // The row is rebuilt on every try so that it carries the Id read in that try.
            MapaLinha::Linha linha(QStringLiteral("cliupdlog"));
            linha.inteiro("cli_codigo", "", log.Codigo)
                .inteiro("cli_id", "", log.Id)
                .texto("cli_nome", "", log.Nome)
                .texto("cli_cpf_cnpj", "", log.CPFCNPJ)
                .data("cli_data_alteracao", "", log.DataAlteracao.date())
                .texto("cli_usuario", "", log.Usuario)
                .texto("cli_alteracao", "", log.Alteracao)
                .texto("cli_descricao", "", log.Descricao)
                .inteiro("cli_situacao", "", log.Situacao);
            try {
                // An entry that has its number already is only marked with its new situation.
                linha.executa(
                    aux,
                    linha.sqlInsert() +
                        (numerar ? QString()
                                 : QStringLiteral(" on duplicate key update cli_situacao = :cli_situacao")));
                return;
            } catch (const EZSQLException& e) {
                // Only a numbered entry that fails with code 1062 is tried again, and at most
                // three tries are made. Any other failure, or a third failure, propagates to the
                // caller.
                if (!numerar || e.ErrorCode() != 1062 || tentativa >= 3) throw;
            }
        }
    });
}

// A trail record is written with branch 0 and type 0, keyed by the customer code as text, and
// holds the value before the change. A non-empty status from InserirRastro is turned into an
// exception, which makes the surrounding save fail.
void TClienteDAO::Gravar_Rastro(const QString& valorAntigo, std::uint8_t campo, std::int64_t codigo) {
    Protege_Generico(kClasseClienteGravacao, QStringLiteral("Gravar_Rastro"), [&] {
        TClass_Rastreabilidade rastro(canal_);
        TReg_Rastro r;
        r.Filial = 0;
        r.TipoRastro = 0;
        r.Campo = campo;
        r.Chave = n(codigo);
        const std::int32_t filial = ParametrosHost::FilialLogada();
        // The date and the time come from two separate H_D_S calls (kinds 2 and 1) on the logged
        // branch and are joined into one timestamp.
        r.DataHora = QDateTime(H_D_S(canal_, filial, 2).date(), H_D_S(canal_, filial, 1).time());
        r.Informacao = valorAntigo;
        QString status;
        rastro.InserirRastro(r, status);
        if (!status.isEmpty())
            throw EGenericException(QStringLiteral("Erro em Gravar_Rastro - ") + status, 0);
    });
}

void TClienteDAO::InsertUpdate_Referencias(const TCliente& c) {
    Protege_Generico(kClasseClienteGravacao, QString(), [&] {
        const int k = canal_;
        // The customer's references are deleted first and then inserted again, so each save
        // replaces them whole rather than updating them column by column.
        MapaLinha::Linha(QStringLiteral("cliref"))
            .inteiro("ref_cliente", "cliente", c.GetKey().GetCodigo())
            .chave()
            .apaga(k);
        const QString refs[] = {c.GetReferencia1(), c.GetReferencia2(), c.GetReferencia3(),
                                c.GetReferencia4()};
        bool todasBrancas = true;
        for (const QString& r : refs) todasBrancas = todasBrancas && r.trimmed().isEmpty();
        // When all four references are blank no row is written at all, so clearing the references
        // leaves the customer with no cliref row.
        if (todasBrancas) return;
        MapaLinha::Linha linha(QStringLiteral("cliref"));
        linha.inteiro("ref_cliente", "", c.GetKey().GetCodigo());
        // Each reference i (1 to 4) goes to column ref_referencia<i>, bound as :referencia<i>.
        for (int i = 0; i < 4; ++i)
            linha.texto(QStringLiteral("ref_referencia%1").arg(i + 1),
                        QStringLiteral("referencia%1").arg(i + 1), refs[i]);
        linha.insere(k);
    });
}

void TClienteDAO::InsertUpdate_Cadcli2(const TCliente& c) {
    Protege_Generico(kClasseClienteGravacao, QString(), [&] {
        // The customer is passed as both new and old, and the logger does nothing, so these flags
        // never produce change log entries. Their change of the signed term is logged separately
        // by GravaCliente.
        MapaLinha::linhaMudancas(QStringLiteral("cadcli2"), kCadcli2, c, c, [](auto&&...) {
        }).insereOuAtualiza(canal_);
    });
}

void TClienteDAO::InsertUpdate(TCliente& cli) {
    Protege_Generico(kClasseClienteGravacao, QStringLiteral("InsertUpdate"), [&] {
        // Whole or not at all: a step that fails undoes the rows and log entries written before it.
        Executar_Atomico(canal_, QStringLiteral("cliente_gravacao"), [&] { GravaCliente(cli); });
    });
}

// contexto_ is filled here, inside the atomic block, so every Loga of this save records this
// save's user, branch day, code, name and CPF/CNPJ.
void TClienteDAO::GravaCliente(TCliente& cli) {
    contexto_.usuario = ParametrosHost::UsuarioLogado();
    contexto_.filial = ParametrosHost::FilialLogada();
    // The day of the log entries comes from H_D_S kind 0 for the logged branch.
    contexto_.dia = H_D_S(canal_, contexto_.filial, 0);

    // The stored state is read before a new code is assigned. A customer whose code is 0 or less
    // is therefore compared with whatever is stored under that key, or with an empty customer.
    std::unique_ptr<TCliente> anterior = RetrieveAnterior(*cli.GetKey().Clone());
    if (!anterior) anterior = std::make_unique<TCliente>();
    const TCliente& a = *anterior;
    // Only a code above 0 counts as an existing customer. Any other code gets a new one from the
    // server function before the row is built.
    const bool existente = cli.GetKey().GetCodigo() > 0;
    if (!existente) cli.GetKey().SetCodigo(GetNewKeyCliente());
    contexto_.codigo = cli.GetKey().GetCodigo();
    contexto_.nome = cli.GetNome();
    contexto_.cpfCnpj = cli.GetCPFCNPJ();

    // The log entries of the row go in before the row itself.
    MapaLinha::Linha linha = MapaLinha::linhaMudancas(QStringLiteral("cadcli"), kCadcli, cli, a,
                                                      [&](const auto&... v) { Loga(v...); });
    // The change date is set by the server and marked as unchanged, so it is neither logged nor
    // counted as a changed column. The update clause below sets it explicitly instead.
    linha.expressao(QStringLiteral("cli_dt_add_alt"), QStringLiteral("current_date")).mudou(false);
    // A new customer's code may have been taken by another terminal since it was given: the insert
    // then fails rather than write over that customer.
    sql_ = existente ? linha.sqlInsertOuAtualizaMudadas(
                           QStringLiteral(" cli_codigo = :codigo, cli_dt_add_alt = current_date"))
                     : linha.sqlInsert();
    // For an existing customer, the update part always rewrites the code and the change date and,
    // beyond those, only the columns found changed.
    linha.executa(canal_, sql_);

    // The dependents are written before the memberships on purpose: InsertUpdate_Dependentes gives
    // new dependents their codes, and InsertUpdate_Convenio copies those codes into cards that
    // have none.
    for (auto& dep : cli.GetDependentes()) {
        dep->GetKey().GetCliente().SetCodigo(cli.GetKey().GetCodigo());
        InsertUpdate_Dependentes(*dep, a, cli.GetNome(), cli.GetCPFCNPJ());
    }
    // Each membership, like each dependent, takes the customer's code first, which a new customer
    // received only a few steps earlier.
    for (auto& cnv : cli.GetConvenios()) {
        cnv->GetKey().GetCliente().SetCodigo(cli.GetKey().GetCodigo());
        InsertUpdate_Convenio(*cnv, cli.GetDependentes(), a, cli.GetNome(), cli.GetCPFCNPJ());
    }
    InsertUpdate_Referencias(cli);
    // A change of the signed term gets its own entry labelled "Termo" with a fixed text, not the
    // "De: ... Para: ..." form that Loga writes.
    if (cli.GetTermoAssinado() != a.GetTermoAssinado()) {
        auto log =
            Criar_LGPDLog(contexto_.nome, contexto_.cpfCnpj, contexto_.usuario, contexto_.codigo,
                          contexto_.dia, QStringLiteral("Termo"),
                          (cli.GetTermoAssinado() ? QStringLiteral("Recebido") : QStringLiteral("Removido")) +
                              QStringLiteral(" - Termo de Consentimento"));
        AddUpdateLog(*log);
    }
    InsertUpdate_Cadcli2(cli);

    // The trail is kept only for customers that existed before this save. Each of the eight items
    // is compared as text, with city and district compared as their numbers turned into text. For
    // example, an address changed from "Rua A" to "Rua B" calls Gravar_Rastro("Rua A", 5, code).
    if (existente) {
        const struct {
            QString antigo, novo;
            std::uint8_t campo;
        } rastreados[] = {{a.GetNome(), cli.GetNome(), 0},
                          {a.GetEndereco(), cli.GetEndereco(), 5},
                          {a.GetEnderecoNum(), cli.GetEnderecoNum(), 6},
                          {a.GetSuframa(), cli.GetSuframa(), 4},
                          {a.GetCPFCNPJ(), cli.GetCPFCNPJ(), 2},
                          {a.GetNumeroDoc(), cli.GetNumeroDoc(), 3},
                          {n(a.GetCidade()), n(cli.GetCidade()), 1},
                          {n(a.GetBairro()), n(cli.GetBairro()), 7}};
        for (const auto& r : rastreados)
            if (NotTheSame(r.antigo, r.novo)) Gravar_Rastro(r.antigo, r.campo, cli.GetKey().GetCodigo());
    }

    // The integration pendency is the last step and carries the condition cli_codigo=<code>. A
    // non-empty status throws and takes down the whole save with it.
    TClass_NSU_KV7 nsu(canal_);
    QString status;
    nsu.AddPendence(kOperacaoKV7Cliente, {QStringLiteral("cli_codigo=") + n(cli.GetKey().GetCodigo())},
                    status);
    if (!status.isEmpty()) throw EGenericException(QStringLiteral("Erro em AddPendence - ") + status, 0);
}

// Only codes under 1000 are counted, so with codes 1, 2 and 1500 stored the next code is 3. A
// query that returns no row gives 0.
std::int32_t TClienteDAO::GetNewKeyDependente(const TKeyDependente& key) {
    return Protege_Generico(
        kClasseClienteGravacao, QStringLiteral("GetNewKeyDependente"), [&]() -> std::int32_t {
            const int c = canal_;
            // Locked, so that two saves of one customer do not hand out the same code.
            Envia_SQL(QStringLiteral(
                "select ifnull(max(dep_codigo),0) + 1 as codigo from cadclidep where dep_cliente = "
                ":cliente and dep_codigo < 1000 for update"));
            MapaLinha::Valores(c).add(SQL_INTEIRO, n(key.GetCliente().GetCodigo()));
            Exec_SQL(c, EXEC_ABRIR);
            if (Exec_SQL(c, EXEC_EOF)) return 0;
            return LeituraCampos::InteiroPadrao(c, QStringLiteral("codigo"), 0);
        });
}

void TClienteDAO::InsertUpdate_Dependentes(TDependente& dep, const TCliente& anterior, const QString& nome,
                                           const QString& cpfCnpj) {
    Protege_Generico(kClasseClienteGravacao, QStringLiteral("InsertUpdate_Dependentes"), [&] {
        // The old dependent is matched by its code. A dependent not found, which includes a new
        // one, is compared with an empty dependent, so each of its labelled columns that differs
        // from the default is logged.
        const TDependente* achado = procura(anterior.GetDependentes(), [&](const TDependente& d) {
            return d.GetKey().GetCodigo() == dep.GetKey().GetCodigo();
        });
        const TDependente vazio;
        const TDependente& a = achado ? *achado : vazio;
        // A new dependent receives its code here, and that code is written back into the caller's
        // object so that InsertUpdate_Convenio can use it.
        if (dep.GetKey().GetCodigo() <= 0) dep.GetKey().SetCodigo(GetNewKeyDependente(dep.GetKey()));
        // Loga reads the name and CPF/CNPJ from contexto_, so they are set again before this row's
        // changes are logged.
        contexto_.nome = nome;
        contexto_.cpfCnpj = cpfCnpj;
        const MapaLinha::Linha linha = MapaLinha::linhaMudancas(QStringLiteral("cadclidep"), kCadclidep, dep,
                                                                a, [&](const auto&... v) { Loga(v...); });
        // The key assignment is always part of the update clause; the columns found changed are
        // added to it.
        sql_ = linha.sqlInsertOuAtualizaMudadas(QStringLiteral(" dep_cliente = :cliente"));
        linha.executa(canal_, sql_);
    });
}

// The default registration number is the customer code followed by the agreement number passed
// through Alinha_Str to width 4 and cut to four characters. For example, customer 1234 gets "1234"
// followed by those four characters.
QString TClienteDAO::Format_Matricula(const TClienteConvenio& cnv) {
    return Protege_Generico(kClasseClienteGravacao, QStringLiteral("Format_Matricula"), [&] {
        return n(cnv.GetKey().GetCliente().GetCodigo()) +
               Alinha_Str(n(cnv.GetKey().GetConvenio()), 4, false).left(4);
    });
}

void TClienteDAO::InsertUpdate_Convenio(TClienteConvenio& cnv, const TListaObjetos<TDependente>& dependentes,
                                        const TCliente& anterior, const QString& nome,
                                        const QString& cpfCnpj) {
    Protege_Generico(kClasseClienteGravacao, QStringLiteral("InsertUpdate_Convenio"), [&] {
        // The old membership is matched by agreement alone, which is enough because every
        // membership in the old customer belongs to the same customer.
        const TClienteConvenio* achado = procura(anterior.GetConvenios(), [&](const TClienteConvenio& m) {
            return m.GetKey().GetConvenio() == cnv.GetKey().GetConvenio();
        });
        const TClienteConvenio vazio;
        const TClienteConvenio& a = achado ? *achado : vazio;
        // A registration number without a single digit, such as "" or "ABC", is replaced by the
        // default built from the code and the agreement.
        if (Filtra_Numeros(cnv.GetMatricula()).isEmpty()) cnv.SetMatricula(Format_Matricula(cnv));
        // The user and branch that recorded the membership are filled only when they are empty or
        // zero, so a later save keeps the original values.
        if (cnv.GetUsuarioGravouCadastro().trimmed().isEmpty())
            cnv.SetUsuarioGravouCadastro(ParametrosHost::UsuarioLogado());
        if (cnv.GetFilialGravouCadastro() == 0) cnv.SetFilialGravouCadastro(ParametrosHost::FilialLogada());
        contexto_.nome = nome;
        contexto_.cpfCnpj = cpfCnpj;
        const MapaLinha::Linha linha = MapaLinha::linhaMudancas(QStringLiteral("clicnv"), kClicnv, cnv, a,
                                                                [&](const auto&... v) { Loga(v...); });
        sql_ = linha.sqlInsertOuAtualizaMudadas(QStringLiteral(" cnv_cliente = :cliente"));
        linha.executa(canal_, sql_);

        // The cards are written only after the membership row, each with the customer code taken
        // from the membership.
        auto& cartoes = cnv.GetDependentes();
        for (size_t i = 0; i < cartoes.size(); ++i) {
            TKeyDependente& chave = cartoes[i]->GetKey().GetDependente();
            chave.GetCliente().SetCodigo(cnv.GetKey().GetCliente().GetCodigo());
            // A card without a dependent code takes the code of the dependent at the same position
            // in the customer's list. If that list is shorter, an exception is thrown: for
            // example, card 2 with only two dependents throws with "(2)".
            if (chave.GetCodigo() == 0) {
                if (i >= dependentes.size())
                    throw Exception(QStringLiteral("Índice de lista fora dos limites (%1)").arg(i));
                chave.SetCodigo(dependentes[i]->GetKey().GetCodigo());
            }
            // The old membership is passed along so that the card can be compared with the card
            // the membership held before.
            InsertUpdate_DependentesConvenio(*cartoes[i], cnv.GetKey(), a);
        }
        if (cnv.CliCnvBig) {
            // The link belongs to this membership: a link made without its agreement is not written under 0.
            cnv.CliCnvBig->Key->GetCliente().SetCodigo(cnv.GetKey().GetCliente().GetCodigo());
            cnv.CliCnvBig->Key->SetConvenio(cnv.GetKey().GetConvenio());
            InsertUpdate_CliCnvBig(*cnv.CliCnvBig);
        }
        if (cnv.ZarivovLGPD) {
            // The consent is keyed to this membership in the same way as the card-administrator
            // link, before it is written.
            cnv.ZarivovLGPD->Key->GetCliente().SetCodigo(cnv.GetKey().GetCliente().GetCodigo());
            cnv.ZarivovLGPD->Key->SetConvenio(cnv.GetKey().GetConvenio());
            InsertUpdate_CliCnvZarivovLGPD(*cnv.ZarivovLGPD);
        }
    });
}

void TClienteDAO::InsertUpdate_DependentesConvenio(TDependenteConvenio& cartao, const TKeyClienteConvenio&,
                                                   const TClienteConvenio& anterior) {
    Protege_Generico(kClasseClienteGravacao, QStringLiteral("InsertUpdate_DependentesConvenio"), [&] {
        // A card whose own key has no agreement above 0 is skipped: it is neither compared nor
        // written.
        if (cartao.GetKey().GetConvenio() <= 0) return;
        const std::int64_t codigo = cartao.GetKey().GetDependente().GetCodigo();
        // The old card is matched by dependent code within the old membership; when none matches,
        // the card is compared with an empty card.
        const TDependenteConvenio* achado = procura(
            anterior.GetDependentes(),
            [&](const TDependenteConvenio& d) { return d.GetKey().GetDependente().GetCodigo() == codigo; });
        const TDependenteConvenio vazio;
        const TDependenteConvenio& a = achado ? *achado : vazio;
        const MapaLinha::Linha linha =
            MapaLinha::linhaMudancas(QStringLiteral("clicnvdep"), kClicnvdep, cartao, a, [](auto&&...) {});
        // As with the dependents, the key assignment is always in the update clause and the
        // changed columns are added to it.
        sql_ = linha.sqlInsertOuAtualizaMudadas(QStringLiteral(" dep_cliente = :cliente"));
        linha.executa(canal_, sql_);
    });
}

void TClienteDAO::InsertUpdate_CliCnvBig(const TCliCnvBig& big) {
    Protege_Generico(kClasseClienteGravacao, QStringLiteral("InsertUpdate_CliCnvBig"), [&] {
        // The two key columns are marked as the key, and the table's other columns follow them.
        // The row is not compared with any stored state, so every column is written and nothing is
        // logged.
        MapaLinha::Linha linha(QStringLiteral("clicnvbig"));
        linha.inteiro("big_cliente", "", big.Key->GetCliente().GetCodigo())
            .inteiro("big_empresa", "", big.Key->GetConvenio())
            .chave();
        // The column list is the same one the read side uses, so any column added to
        // TabelaCliCnvBig is both written and read.
        MapaLinha::acrescenta(linha, TabelaCliCnvBig(), big);
        sql_ = linha.sqlInsertOuAtualiza();
        linha.executa(canal_, sql_);
    });
}

void TClienteDAO::InsertUpdate_CliCnvZarivovLGPD(const TZarivovLGPD_CliCnv& lgpd) {
    Protege_Generico(kClasseClienteGravacao, QStringLiteral("InsertUpdate_CliCnvZarivovLGPD"), [&] {
        // The consent row is built in the same way as the card-administrator link: key columns,
        // then TabelaConsentimento, written whole without comparison or log.
        MapaLinha::Linha linha(QStringLiteral("zarivov_lgpd_clicnv"));
        linha.inteiro("lgpd_cliente", "", lgpd.Key->GetCliente().GetCodigo())
            .inteiro("lgpd_empresa", "", lgpd.Key->GetConvenio())
            .chave();
        MapaLinha::acrescenta(linha, TabelaConsentimento(), lgpd);
        sql_ = linha.sqlInsertOuAtualiza();
        linha.executa(canal_, sql_);
    });
}
