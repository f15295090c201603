/*
 * Reads a branch's row from scfemp, the branch's document series from scfseq3, the proxy of its
 * server from scfsrv and the branch group holding it, and reads and writes the next document
 * number of a series. A series row is found by a text key that Encode_KeySCFKEY3 builds from
 * branch, sequence kind and series ("FG_" plus three digits, "_", kind name, series) and
 * Decode_KeySCFKEY3 takes apart. The MapaLinha tables map each table's columns to record fields;
 * Consultar reads the municipal registration and SINTEGRA columns only when the constructor found
 * them. Consultar remembers the last branch code, while the series and number calls query every
 * time.
 */
#include "masterdata/uClass_Filial.h"

#include <array>

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "platform/host/dk_cmyf.h"

namespace {

// One sequence kind: the name that goes into a series key and the label shown for it.
struct TipoSeq {
    const char* nome;
    const char* rotulo;
};
// Indexed by the TTipoSequencia value, so the order must follow that enumeration. Every name ends
// in "_S", which Decode_KeySCFKEY3 uses to find where the series starts; "INTPVTMP_S" is the one
// name holding "INT", which get_ListSequence can exclude.
constexpr std::array<TipoSeq, kQtdeTipoSequencia> kTiposSequencia = {{
    {"NFECF_S", "Nota ECF"},
    {"NFMNLVDA_S", "Nota Manuscrita Modelo 02"},
    {"NFMODUN_S", "Nota Fiscal M1"},
    {"NFMNLTRN_S", "Nota Transferência - CI"},
    {"NFMNLREQ_S", "Requisição - CI"},
    {"NFDEVOL_S", "Devolução Mercadorias - CI"},
    {"DAVPRE_S", "Documento Aux. de Venda - DAV - PRE VENDA"},
    {"DAVORC_S", "Documento Aux. de Venda - DAV - ORCAMENTO"},
    {"NSU_S", "NSU (Saídas ECF, M1 e D1)"},
    {"INTPVTMP_S", "Lcto PV Interno Temporário"},
    {"NFE_S", "Nota Fiscal Eletrônica"},
    {"LCTOMNLSP_S", "Perdas/Vencimento RICMS-SP"},
    {"NFSE_S", "Nota Fiscal Serviço Eletrônica"},
    {"NFCE_S", "Nota Fiscal Consumidor Eletrônica (on-line)"},
    {"CFESAT_S", "Cupom Fiscal Eletrônico (S@T)"},
    {"NFCECONT_S", "Nota Fiscal Consumidor Eletrônica (contingência off-line)"},
}};

struct GrupoOperacao {
    const char* descricao;
    std::initializer_list<int> tipos;
};
// Types 22 and 23 sit in both "Nota referente Cupom Fiscal" (index 1) and "Nota Convênio" (index
// 14); Get_TipoSequenciaByOperacao keeps the last match, so both map to 14.
const std::array<GrupoOperacao, kQtdeGrupoOperacao> kGruposOperacao = {{
    {"Venda", {2, 3, 4, 5}},
    {"Nota referente Cupom Fiscal", {12, 13, 22, 23}},
    {"Transferência", {6, 8}},
    {"Devolução Fornecedor", {10, 11}},
    {"Perdas por quebra e vencimento", {14, 28}},
    {"Outras Saídas", {15, 16}},
    {"Saída Fidelidade/Bonificação", {24, 25}},
    {"Retorno Cliente", {26, 27}},
    {"Ent. Balanço Confronto", {31}},
    {"Estorno de Devolução", {32, 33}},
    {"Transferência de ICMS", {29}},
    {"NF-e de Ajuste - Entrada", {37}},
    {"NF-e de Ajuste - Saída", {38}},
    {"NF-e Complementar", {36}},
    {"Nota Convênio", {22, 23}},
}};

// Keys hold three digits of the branch and other programs share them: a larger branch would take
// the series (and the note numbers) of another branch, so it is refused instead of cut.
constexpr std::int32_t kMaiorFilialChave = 999;

// Shared by filial3 and Valida_ChaveSEQ3, so both report a too-large branch with the same text.
QString mensagemFilialGrande(std::int32_t filial) {
    return QStringLiteral("A filial %1 não cabe na chave das séries de documentos (no máximo %2).")
        .arg(filial)
        .arg(kMaiorFilialChave);
}

// The branch's row as Consultar reads it: texts as stored, an empty or wrong number as 0 where the
// column may lack a value, strictly otherwise. The municipal registration and the SINTEGRA columns
// are read only where the table has them.
using MapaLinha::Forma;
using MapaLinha::SeNaoNumero;
using F = TReg_SCFEMP;

// A negative framing reads as none.
void leEnquadramento(int canal, const QString& coluna, F& r) {
    // A stored -2 reads as 0; 3 reads as 3.
    const std::int32_t enquadramento = LeituraCampos::Inteiro(canal, coluna);
    r.Enquadramento = enquadramento < 0 ? 0 : static_cast<std::uint8_t>(enquadramento);
}

// scf_enquadramento is the one entry read through a function, leEnquadramento, instead of a Forma.
const MapaLinha::Tabela<F> kFilial{
    "scfemp",
    {{"scf_identificacao", "identificacao", Forma::Texto, &F::Identificacao},
     {"scf_razao", "razao", Forma::Texto, &F::Razao},
     {"scf_fantasia", "fantasia", Forma::Texto, &F::Fantasia},
     {"scf_endereco", "endereco", Forma::Texto, &F::Endereco},
     {"scf_complemento", "complemento", Forma::Texto, &F::Complemento},
     {"scf_cod_cidade", "cod_cidade", Forma::Inteiro, &F::Cod_Cidade, SeNaoNumero{0}},
     {"scf_cidade", "cidade", Forma::Texto, &F::Cidade},
     {"scf_estado", "estado", Forma::Texto, &F::Estado},
     {"scf_bairro", "bairro", Forma::Texto, &F::Bairro},
     {"scf_cep", "cep", Forma::Texto, &F::CEP},
     {"scf_email", "email", Forma::Texto, &F::Email},
     {"scf_telefone", "telefone", Forma::Texto, &F::Telefone},
     {"scf_fax", "fax", Forma::Texto, &F::Fax},
     {"scf_cnpj", "cnpj", Forma::Texto, &F::CNPJ},
     {"scf_inscricao", "inscricao", Forma::Texto, &F::Inscricao},
     {"scf_data_proc", "data_proc", Forma::Texto, &F::Data_Proc},
     {"scf_juro_mora_mes", "juro_mora_mes", Forma::Dec2, &F::Juro_Mora_Mes},
     {"scf_perc_multa_atraso", "perc_multa_atraso", Forma::Dec2, &F::Perc_Multa_Atraso},
     {"scf_tipo", "tipo", Forma::Inteiro, &F::Tipo},
     {"scf_cliente", "cliente", Forma::Inteiro, &F::Cliente},
     {"scf_prop_nome", "prop_nome", Forma::Texto, &F::Prop_Nome},
     {"scf_prop_dt_nasc", "prop_dt_nasc", Forma::Texto, &F::Prop_Dt_Nasc},
     {"scf_prop_email", "prop_email", Forma::Texto, &F::Prop_Email},
     {"scf_endereco_num", "endereco_num", Forma::Texto, &F::Endereco_Num},
     {"scf_versao_id", "versao_id", Forma::Inteiro, &F::Versao_ID, SeNaoNumero{0}},
     {"scf_versao", "versao", Forma::Texto, &F::Versao},
     {"scf_versao_build", "versao_build", Forma::Texto, &F::Versao_Build},
     {"scf_perfil_tributario", "perfil_tributario", Forma::Inteiro, &F::Perfil_Tributario},
     {"scf_tamanho_loja", "tamanho_loja", Forma::Inteiro, &F::Tamanho_Loja},
     {"scf_qtde_colaboradores", "qtde_colaboradores", Forma::Inteiro, &F::Qtde_Colaboradores},
     {"scf_filial_gerenciada_ventrio", "filial_gerenciada_ventrio", Forma::Inteiro,
      &F::Filial_Gerenciada_Ventrio, SeNaoNumero{0}},
     {"scf_inscrita_programa_credito", "inscrita_programa_credito", Forma::Inteiro,
      &F::Inscrita_Programa_Credito, SeNaoNumero{0}},
     {"scf_assoc_franquia_ventrio", "assoc_franquia_ventrio", Forma::Inteiro, &F::Assoc_Franquia_Ventrio,
      SeNaoNumero{0}},
     {"scf_aliq_icms_simples", "aliq_icms_simples", Forma::Dec2, &F::Aliq_ICMS_Simples, SeNaoNumero{0}},
     {"scf_icms_vda_ecf_nfce_sat", "icms_vda_ecf_nfce_sat", Forma::Inteiro, &F::ICMS_Vda_ECF_NFCe_SAT},
     {"scf_csosn_nfce_sat", "csosn_nfce_sat", Forma::Inteiro, &F::CSOSN_NFCe_SAT},
     {"scf_cson_contribuinte_icms", "cson_contribuinte_icms", Forma::Inteiro, &F::CSON_Contribuinte_ICMS},
     {"scf_cson_nao_contribuinte_icms", "cson_nao_contribuinte_icms", Forma::Inteiro,
      &F::CSON_Nao_Contribuinte_ICMS},
     {"scf_par_faixa_faturamento", "par_faixa_faturamento", Forma::Inteiro, &F::Par_Faixa_Faturamento},
     {"scf_csosn_nao_contribuinte_prodvda", "csosn_nao_contribuinte_prodvda", Forma::Inteiro,
      &F::CSOSN_Nao_Contribuinte_ProdVda},
     {"scf_csosn_contribuinte_prodvda", "csosn_contribuinte_prodvda", Forma::Inteiro,
      &F::CSOSN_Contribuinte_ProdVda},
     {"scf_cnae", "cnae", Forma::Texto, &F::CNAE},
     {"scf_nfse_regime_especial_trib", "nfse_regime_especial_trib", Forma::Inteiro,
      &F::NFSe_Regime_Especial_Trib, SeNaoNumero{0}},
     {"scf_enquadramento", "enquadramento", MapaLinha::Funcoes<F>{nullptr, leEnquadramento}}}};
// Read only when the constructor set hasInscrMunicipal_.
const MapaLinha::Tabela<F> kFilialInscrMun{"scfemp",
                                           {{"scf_inscr_mun", "inscr_mun", Forma::Texto, &F::Inscr_Mun}}};
// Read only when all three SINTEGRA columns were found.
const MapaLinha::Tabela<F> kFilialSintegra60{
    "scfemp",
    {{"scf_sintegra_registro_60", "sintegra_registro_60", Forma::Texto, &F::Sintegra_Registro_60},
     {"scf_sintegra_valores_nf_x929", "sintegra_valores_nf_x929", Forma::Inteiro,
      &F::Sintegra_Valores_NF_x929},
     {"scf_sintegra_valor_60i", "sintegra_valor_60i", Forma::Inteiro, &F::Sintegra_Valor_60I}}};

// A series' row beside its key (decoded from seq_id_processo) and its state (stored as "0" for active).
using S = TReg_SCFSEQ3;
// Only the exact text "0" is active: "1", an empty text or " 0" read as inactive.
void leAtiva(int canal, const QString& coluna, S& r) {
    r.Ativa = LeituraCampos::TextoLongo(canal, coluna) == QLatin1String("0");
}
// The next number must be a number and an empty model reads as 0. The key columns are not here:
// Move_SQL_toRecordSEQ3 takes them from the decoded key.
const MapaLinha::Tabela<S> kFilialSeq3{
    "scfseq3",
    {{"seq_val_processo", "val_processo", Forma::Inteiro, &S::ProxNumero, MapaLinha::NumeroEstrito{}},
     {"seq_modelo", "modelo", Forma::Inteiro, &S::Modelo, MapaLinha::SeVazio{0}},
     {"seq_nf_manuscrita", "nf_manuscrita", Forma::Flag01, &S::Manuscrita},
     {"seq_homolog_nfe", "homolog_nfe", Forma::Flag01, &S::Homologacao_NFe},
     {"seq_operacoes_fiscais", "operacoes_fiscais", Forma::Texto, &S::Operacoes_Fiscais},
     {"seq_situacao", "situacao", MapaLinha::Funcoes<S>{nullptr, leAtiva}}}};

// The proxy of a branch's server; the password is stored ciphered and read whole.
using P = TReg_ProxyFilial;
// A port that is not a number reads as 3128.
const MapaLinha::Tabela<P> kProxyFilial{
    "scfsrv",
    {{"srv_proxy_host", "proxy_host", Forma::Texto, &P::Host},
     {"srv_proxy_port", "proxy_port", Forma::Inteiro, &P::Porta, SeNaoNumero{3128}},
     {"srv_proxy_user", "proxy_user", Forma::Texto, &P::Usuario},
     {"srv_proxy_pass", "proxy_pass", Forma::TextoLongo, &P::Senha}}};

// Pads the branch to three digits: 7 gives "007" and 0 gives "000"; 1000 or -1 raise instead of
// giving a longer or signed text.
QString filial3(std::int32_t filial) {
    if (filial > kMaiorFilialChave || filial < 0) throw Exception(mensagemFilialGrande(filial));
    return QString::number(filial).rightJustified(3, QLatin1Char('0'));
}

}  // namespace

// A value outside the table gives an empty text, which Encode_KeySCFKEY3 refuses as an unknown
// kind.
QString Nome_TipoSequencia(TTipoSequencia tipo) {
    const auto i = static_cast<size_t>(tipo);
    return i < kTiposSequencia.size() ? QString::fromUtf8(kTiposSequencia[i].nome) : QString();
}

QString Rotulo_TipoSequencia(TTipoSequencia tipo) {
    const auto i = static_cast<size_t>(tipo);
    return i < kTiposSequencia.size() ? QString::fromUtf8(kTiposSequencia[i].rotulo) : QString();
}

// Grupo -1, as get_ListSequence passes when no group matched, gives an empty text.
QString Descricao_GrupoOperacao(int grupo) {
    return (grupo >= 0 && grupo < kQtdeGrupoOperacao) ? QString::fromUtf8(kGruposOperacao[grupo].descricao)
                                                      : QString();
}

QString IntToShortStr(std::int32_t valor) {
    return QString::number(valor);
}

TClass_Filial::TClass_Filial(int canal, const QString& texto)
    : TClass_Base(canal, QStringLiteral("TClass_Filial")),
      cnpjCpf_(std::make_unique<TClass_CNPJ_CPF>(texto)) {
    // The optional columns are probed only when isZarivovdoBancoDados() holds; otherwise both
    // flags keep the values they start with.
    if (isZarivovdoBancoDados()) {
        hasInscrMunicipal_ = isFieldExists(QStringLiteral("scfemp"), QStringLiteral("scf_inscr_mun"), 0);
        // The columns do not come and go while the program runs: every branch object after the
        // first takes the answer the host keeps instead of asking the server again.
        hasCamposSintegraReg60_ = ProbaCamposSintegraReg60(0);
    }
}

TClass_Filial::~TClass_Filial() = default;

void TClass_Filial::Limpa_Registro() {
    registro_ = TReg_SCFEMP();
}

bool TClass_Filial::isCamposSintegraReg60() {
    // Passes 1 to isFieldExists where the constructor passes 0.
    return ProbaCamposSintegraReg60(1);
}

bool TClass_Filial::ProbaCamposSintegraReg60(int atualizar) {
    return Protege(QStringLiteral("isCamposSintegraReg60"), [atualizar] {
        // All three columns must exist; the first missing one ends the test.
        return isFieldExists(QStringLiteral("scfemp"), QStringLiteral("scf_sintegra_valores_nf_x929"), atualizar) &&
               isFieldExists(QStringLiteral("scfemp"), QStringLiteral("scf_sintegra_registro_60"), atualizar) &&
               isFieldExists(QStringLiteral("scfemp"), QStringLiteral("scf_sintegra_valor_60i"), atualizar);
    });
}

// Runs without Protege so that it can clear the record itself when a read raises, before
// Raise_Erro.
void TClass_Filial::Consultar(const QString& codigo, QString& status) {
    status = Status::kErroDefault;
    if (!Consulta_Permitida(codigo, QStringLiteral("CODIGO DA FILIAL"), status)) return;
    // The code read last is answered from memory, found or not; this comes after
    // Consulta_Permitida, so a refused code is refused each time.
    if (codigo == registro_.Codigo) {
        status = naoEncontrado_ ? Status::kEof : QString();
        return;
    }
    try {
        Limpa_Registro();
        // The code is set before the query so that a missing branch is remembered together with
        // naoEncontrado_.
        registro_.Codigo = codigo;
        // Queries on the channel from Get_TabelaAux, not on Canal().
        const int c = Get_TabelaAux();
        Valida_Tabela(c);
        Envia_SQL(QStringLiteral("select * from scfemp where scf_fg=:fg"));
        MapaLinha::Valores(c).add(SQL_INTEIRO, codigo);
        Exec_SQL(c, EXEC_ABRIR);
        naoEncontrado_ = Exec_SQL(c, EXEC_EOF);
        if (naoEncontrado_) {
            status = Status::kEof;
            return;
        }
        TReg_SCFEMP& r = registro_;
        // Strict reads: a column that does not convert raises into the catches below.
        MapaLinha::le(c, kFilial, r, MapaLinha::Leitura::Estrita);
        if (hasInscrMunicipal_) MapaLinha::le(c, kFilialInscrMun, r, MapaLinha::Leitura::Estrita);
        if (hasCamposSintegraReg60_) MapaLinha::le(c, kFilialSintegra60, r, MapaLinha::Leitura::Estrita);
        status.clear();
    } catch (const Exception& e) {
        // A row that did not convert must not be served from the cache as if it had loaded.
        Limpa_Registro();
        naoEncontrado_ = false;
        Raise_Erro(QStringLiteral("Consultar"), e);
    } catch (const std::exception& e) {
        Limpa_Registro();
        naoEncontrado_ = false;
        Raise_Erro(QStringLiteral("Consultar"), e);
    }
}

// A missing branch gives 0; unlike leEnquadramento, a negative stored value is returned as it is.
int TClass_Filial::Get_Enquadramento(const QString& codigo) {
    return Protege(QStringLiteral("Get_Enquadramento"), [&] {
        Envia_SQL(QStringLiteral("select scf_enquadramento from scfemp where scf_fg=:fg"));
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, codigo);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) return 0;
        return static_cast<int>(LeituraCampos::Inteiro(Canal(), QStringLiteral("scf_enquadramento")));
    });
}

void TClass_Filial::Get_CNPJ_Filial_By_Cod(std::int32_t filial, QString& cnpj) {
    Protege(QStringLiteral("Get_CNPJ_Filial_By_Cod"), [&] {
        Envia_SQL(QStringLiteral("select scf_cnpj from scfemp where scf_fg =:fg"));
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, QString::number(filial));
        Exec_SQL(Canal(), EXEC_ABRIR);
        // A missing branch puts the text of Status::kEof into cnpj, so callers tell it from a CNPJ
        // by comparing with that status.
        cnpj = Exec_SQL(Canal(), EXEC_EOF) ? Status::kEof
                                           : LeituraCampos::TextoLongo(Canal(), QStringLiteral("scf_cnpj"));
    });
}

void TClass_Filial::getFiliaisDoGrupoByFilialX(std::int32_t filial, QString& filiais) {
    Protege(QStringLiteral("getFiliaisDoGrupoByFilialX"), [&] {
        Envia_SQL(QStringLiteral("select gru_filiais from scfgru where gru_filiais like :filial"));
        // The pattern "%,7,%" finds 7 only where it stands between commas: ",3,7,12," matches,
        // ",17," and "7,12" do not. Only the first matching group is returned.
        MapaLinha::Valores(Canal()).add(
            SQL_TEXTO, QStringLiteral("%,") + QString::number(filial) + QStringLiteral(",%"));
        Exec_SQL(Canal(), EXEC_ABRIR);
        filiais = Exec_SQL(Canal(), EXEC_EOF)
                      ? Status::kEof
                      : LeituraCampos::TextoLongo(Canal(), QStringLiteral("gru_filiais"));
    });
}

void TClass_Filial::Get_ProxyFilial(std::int32_t filial, TReg_ProxyFilial& proxy) {
    Carrega_ProxyFilial(Canal(), filial, proxy);
}

void Carrega_ProxyFilial(int canal, std::int32_t filial, TReg_ProxyFilial& proxy) {
    // Reset first, so a branch without a complete proxy returns an empty record.
    proxy = TReg_ProxyFilial();
    // Rows with an empty user, password or host are left out, so a half-filled proxy reads as
    // none.
    Envia_SQL(
        QStringLiteral("select srv_proxy_user, srv_proxy_pass, srv_proxy_port, srv_proxy_host from scfsrv "
                       "where srv_fg=:fg and srv_proxy_user <> \"\" and srv_proxy_pass <> \"\" and "
                       "srv_proxy_host <> \"\""));
    MapaLinha::Valores(canal).add(SQL_INTEIRO, QString::number(filial));
    Exec_SQL(canal, EXEC_ABRIR);
    if (Exec_SQL(canal, EXEC_EOF)) return;
    MapaLinha::le(canal, kProxyFilial, proxy, MapaLinha::Leitura::Estrita);
    // The stored ciphered password goes back through Criptografa_String with false and
    // kSementeSenhaProxy before it is returned.
    proxy.Senha = Criptografa_String(false, proxy.Senha, kSementeSenhaProxy, true);
}

// ---- series keys ----------------------------------------------------------------------------

void TClass_Filial::Encode_KeySCFKEY3(const TReg_ChaveSEQ3& chave, QString& texto) {
    // Branch 7, kind NFE_S and series "1" give "FG_007_NFE_S1"; a blank series is written as "--".
    // A kind outside the table or a branch above 999 raises.
    Protege(QStringLiteral("Encode_KeySCFKEY3"), [&] {
        const QString nome = Nome_TipoSequencia(chave.Tipo);
        if (nome.isEmpty()) throw Exception(QStringLiteral("Tipo de sequenciamento não reconhecido"));
        const QString serie = chave.Serie.trimmed().isEmpty() ? QStringLiteral("--") : chave.Serie;
        texto = QStringLiteral("FG_") + filial3(chave.Filial) + QLatin1Char('_') + nome + serie;
    });
}

// "FG_007_NFE_S1" drops "FG_", reads "007" as branch 7, keeps "_NFE_S1" for the kind and takes "1"
// after the first "_S". A key written with a blank series comes back with series "--".
void TClass_Filial::Decode_KeySCFKEY3(const QString& texto, TReg_ChaveSEQ3& chave) {
    Protege(QStringLiteral("Decode_KeySCFKEY3"), [&] {
        QString resto = texto.mid(3);
        chave.Filial = LeituraCampos::InteiroEstrito(resto.left(3));
        resto = resto.mid(3);
        chave.Tipo = Get_TipoSequencia(resto);
        const qsizetype s = resto.indexOf(QLatin1String("_S"));
        chave.Serie = s < 0 ? QString() : resto.mid(s + 2).trimmed();
    });
}

TTipoSequencia TClass_Filial::Get_TipoSequencia(const QString& texto) {
    // The first kind, in table order, whose name the text contains.
    for (size_t i = 0; i < kTiposSequencia.size(); ++i)
        if (texto.contains(QString::fromUtf8(kTiposSequencia[i].nome))) return static_cast<TTipoSequencia>(i);
    // Keys are always built by Encode_KeySCFKEY3; a text without a kind name reads as the first kind.
    return TTipoSequencia::NFECF_S;
}

void TClass_Filial::Valida_ChaveSEQ3(const TReg_ChaveSEQ3& chave, QString& mensagem) {
    // Checked in this order and only the first problem is reported: branch 0 is missing, 1000 is
    // too large, then a series longer than three characters, counted without trimming.
    mensagem.clear();
    if (chave.Filial <= 0) {
        mensagem = QStringLiteral("Falta informar %1").arg(QStringLiteral("FILIAL"));
    } else if (chave.Filial > kMaiorFilialChave) {
        mensagem = mensagemFilialGrande(chave.Filial);
    } else if (chave.Serie.size() > 3) {
        mensagem =
            QStringLiteral("O campo \"Série\" parece não estar correto, verifique!\rValor informado = ") +
            chave.Serie;
    }
}

void TClass_Filial::Limpa_RegistroSEQ3(TReg_SCFSEQ3& registro) {
    registro = TReg_SCFSEQ3();
    // A series counts as active unless its row says otherwise.
    registro.Ativa = true;
}

void TClass_Filial::Move_SQL_toRecordSEQ3(TReg_SCFSEQ3& registro) {
    const int c = Canal();
    TReg_ChaveSEQ3 chave;
    // The branch, kind and series come from the key text, since the table stores them only there.
    Decode_KeySCFKEY3(LeituraCampos::TextoLongo(c, QStringLiteral("seq_id_processo")), chave);
    registro.Filial = chave.Filial;
    registro.Tipo = chave.Tipo;
    registro.Serie = chave.Serie;
    MapaLinha::le(c, kFilialSeq3, registro, MapaLinha::Leitura::Estrita);
}

void TClass_Filial::Consultar_SCFSEQ3(const TReg_ChaveSEQ3& chave, TReg_SCFSEQ3& registro, QString& status) {
    Protege(QStringLiteral("Consultar_SCFSEQ3"), [&] {
        status = Status::kErroDefault;
        Limpa_RegistroSEQ3(registro);
        // The record keeps the asked key even when the series is missing and the status is kEof.
        registro.Filial = chave.Filial;
        registro.Tipo = chave.Tipo;
        registro.Serie = chave.Serie;
        QString chaveTexto;
        Encode_KeySCFKEY3(chave, chaveTexto);
        Envia_SQL(QStringLiteral("select * from scfseq3 where seq_id_processo=:idprocesso"));
        MapaLinha::Valores(Canal()).add(SQL_TEXTO, chaveTexto);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        Move_SQL_toRecordSEQ3(registro);
        status.clear();
    });
}

bool TClass_Filial::isSerieManuscrita(std::int32_t filial, TTipoSequencia tipo, const QString& serie) {
    TReg_SCFSEQ3 registro;
    QString status;
    Consultar_SCFSEQ3({filial, tipo, serie}, registro, status);
    // False when the series is missing or could not be read, as well as when it is not
    // handwritten.
    return status.isEmpty() && registro.Manuscrita;
}

bool TClass_Filial::Existe_SerieManuscrita(std::int32_t filial) {
    // Both LIKE tests apply to the same column, one for the branch prefix and one for the
    // NFMODUN_S kind name; only active handwritten series count.
    Envia_SQL(
        QStringLiteral("select seq_id_processo from scfseq3 where seq_id_processo like :idSeq and "
                       "seq_nf_manuscrita=1 and seq_id_processo like :TipoSeq and seq_situacao=0"));
    MapaLinha::Valores valores(Canal());
    // Not under Protege: a branch above 999 raises from filial3 straight to the caller.
    valores.add(SQL_TEXTO, QStringLiteral("FG_") + filial3(filial) + QLatin1Char('%'));
    valores.add(SQL_TEXTO, QStringLiteral("%NFMODUN_S%"));
    Exec_SQL(Canal(), EXEC_ABRIR);
    return !Exec_SQL(Canal(), EXEC_EOF);
}

// ---- next numbers ---------------------------------------------------------------------------

std::int32_t TClass_Filial::Get_SeqProxNF(const TReg_ChaveSEQ3& chave, bool travar) {
    return Protege(QStringLiteral("Get_SeqProxNF"), [&] {
        QString chaveTexto;
        Encode_KeySCFKEY3(chave, chaveTexto);
        QString sql = QStringLiteral("select seq_val_processo from scfseq3 where seq_id_processo=:process");
        // "for update" keeps the row locked for the rest of the transaction, so another terminal
        // reading it with a lock waits until this one has written the next number.
        if (travar) sql += QStringLiteral(" for update");
        Envia_SQL(sql);
        MapaLinha::Valores(Canal()).add(SQL_TEXTO, chaveTexto);
        Exec_SQL(Canal(), EXEC_ABRIR);
        // -1 when the series has no row.
        if (Exec_SQL(Canal(), EXEC_EOF)) return std::int32_t{-1};
        return LeituraCampos::Inteiro(Canal(), QStringLiteral("seq_val_processo"));
    });
}

std::int32_t TClass_Filial::Get_SeqProxNF_Serie(std::int32_t filial, TTipoSequencia tipo,
                                                const QString& serie, bool travar) {
    return Get_SeqProxNF({filial, tipo, serie}, travar);
}

void TClass_Filial::Set_SeqProxNF(const TReg_ChaveSEQ3& chave, std::int32_t numero, QString& status) {
    Protege(QStringLiteral("Set_SeqProxNF"), [&] {
        status = Status::kErroDefault;
        QString mensagem;
        Valida_ChaveSEQ3(chave, mensagem);
        if (!mensagem.isEmpty()) {
            status = mensagem;
            return;
        }
        // The key is checked first, so a bad branch or series gives its own message before the
        // number is tested; 0 or less is refused.
        if (numero < 1) {
            status = QStringLiteral("Sequência informada menor ou igual a 0 (ZERO)");
            return;
        }
        QString chaveTexto;
        Encode_KeySCFKEY3(chave, chaveTexto);
        // One statement whether the row exists or not: a read first would not lock a missing row,
        // and another terminal could create it in between.
        Envia_SQL(QStringLiteral(
            "insert into scfseq3 (seq_id_processo, seq_val_processo) values (:key, :sequence) "
            "on duplicate key update seq_val_processo=:sequence"));
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_TEXTO, chaveTexto);
        valores.add(SQL_INTEIRO, QString::number(numero));
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        status.clear();
    });
}

void TClass_Filial::Cria_SeqProxNF(const TReg_ChaveSEQ3& chave) {
    Protege(QStringLiteral("Cria_SeqProxNF"), [&] {
        QString chaveTexto;
        Encode_KeySCFKEY3(chave, chaveTexto);
        // Not "insert ignore": its shared lock on an existing row would meet the other terminal's
        // shared lock at the locking read that follows (a deadlock); this form locks exclusively.
        Envia_SQL(
            QStringLiteral("insert into scfseq3 (seq_id_processo, seq_val_processo) values (:key, 1) "
                           "on duplicate key update seq_id_processo=seq_id_processo"));
        // A new series starts at 1; an existing row keeps its number.
        MapaLinha::Valores(Canal()).add(SQL_TEXTO, chaveTexto);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
    });
}

// ---- series of an operation -----------------------------------------------------------------

void TClass_Filial::Get_TipoSequenciaByOperacao(int tipoCFOP, int& grupo, QString& status) {
    // Leaves grupo untouched when no group holds the type, with the error status set.
    status = Status::kErroDefault;
    for (int g = 0; g < kQtdeGrupoOperacao; ++g) {
        // No break: a type in two groups ends with the later one, as 22 ends in group 14.
        for (int t : kGruposOperacao[g].tipos) {
            if (t != tipoCFOP) continue;
            grupo = g;
            status.clear();
        }
    }
}

void TClass_Filial::get_ListSequence(std::int32_t filial, QStringList& lista, const QString& tipo,
                                     bool excluirInternas, bool somenteAtivas, std::uint8_t tipoCFOP,
                                     QString& status) {
    Protege(QStringLiteral("get_ListSequence"), [&] {
        status = Status::kErroDefault;
        QString mensagem;
        Valida_Tabela(Canal());
        // Stays -1 when no group matched.
        int grupo = -1;
        QString statusGrupo;
        Get_TipoSequenciaByOperacao(tipoCFOP, grupo, statusGrupo);
        const bool temGrupo = statusGrupo.isEmpty();

        QString sql = QStringLiteral("select * from scfseq3 where seq_id_processo like :process");
        // Leaves out the internal temporary series, whose kind name is the only one containing
        // "INT".
        if (excluirInternas) sql += QStringLiteral(" and seq_id_processo not like \"%INT%\"");
        if (somenteAtivas) sql += QStringLiteral(" and seq_situacao=0");
        Envia_SQL(sql);
        MapaLinha::Valores(Canal()).add(
            SQL_TEXTO, QStringLiteral("FG_") + filial3(filial) + QLatin1Char('_') + tipo + QLatin1Char('%'));
        Exec_SQL(Canal(), EXEC_ABRIR);

        // With a group, the "no series" message is the default and the first row listing the group
        // clears it; without one, only an empty result gives kEof.
        if (temGrupo) {
            QString descricao = Descricao_GrupoOperacao(grupo);
            // Rewords this one description for the message only.
            if (descricao == QLatin1String("Nota referente Cupom Fiscal"))
                descricao = QStringLiteral("Nota referente a Cupom Fiscal");
            mensagem =
                QStringLiteral(
                    "Não foi encontrada nenhuma série para a operação de %1. É necessário cadastrar ao "
                    "menos uma série de Nota Fiscal. ")
                    .arg(descricao) +
                QStringLiteral("\r\r") + QStringLiteral("Acesse Parâmetros > Filiais.");
        } else if (Exec_SQL(Canal(), EXEC_EOF)) {
            mensagem = Status::kEof;
        }

        lista.clear();
        // Wrapped in commas so that group 0 does not match inside 10: ",10,3," lacks ",0," while
        // ",0,3," has it.
        const QString marca = QLatin1Char(',') + QString::number(grupo) + QLatin1Char(',');
        while (!Exec_SQL(Canal(), EXEC_EOF)) {
            const QString operacoes =
                QLatin1Char(',') +
                LeituraCampos::TextoLongo(Canal(), QStringLiteral("seq_operacoes_fiscais")) +
                QLatin1Char(',');
            // Without a group every row is listed and marca is not used.
            if (!temGrupo || operacoes.contains(marca)) {
                mensagem.clear();
                // The list holds whole keys such as "FG_007_NFE_S1", which Decode_KeySCFKEY3 can
                // take apart.
                lista.append(LeituraCampos::TextoLongo(Canal(), QStringLiteral("seq_id_processo")));
            }
            Exec_SQL(Canal(), EXEC_PROXIMO);
        }
        // Empty when a row was listed, otherwise the group message or kEof.
        status = mensagem;
    });
}
