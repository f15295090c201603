#pragma once
// The branch (filial): its master row in scfemp, its document series in scfseq3 with their next
// numbers (read for update and stored inside the caller's transaction), its proxy settings and
// the branch list of its group.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

class TClass_CNPJ_CPF;

// The branch row.
struct TReg_SCFEMP {
    QString Codigo;  // the code exactly as passed to Consultar
    QString Identificacao;
    QString Razao;
    QString Fantasia;
    QString Endereco;
    QString Complemento;
    std::int32_t Cod_Cidade = 0;
    QString Cidade;
    QString Estado;
    QString Bairro;
    QString CEP;
    QString Email;
    QString Telefone;
    QString Fax;
    QString CNPJ;
    QString Inscricao;
    QString Data_Proc;
    Currency Juro_Mora_Mes;
    Currency Perc_Multa_Atraso;
    std::int32_t Tipo = 0;
    std::int32_t Cliente = 0;
    QString Prop_Nome;
    QString Prop_Dt_Nasc;
    QString Prop_Email;
    QString Inscr_Mun;
    QString Endereco_Num;
    std::int32_t Versao_ID = 0;
    QString Versao;
    QString Versao_Build;
    std::uint8_t Perfil_Tributario = 0;
    std::uint8_t Enquadramento = 0;
    QString Sintegra_Registro_60;
    std::int32_t Sintegra_Valores_NF_x929 = 0;
    std::int32_t Sintegra_Valor_60I = 0;
    std::int32_t Tamanho_Loja = 0;
    std::int32_t Qtde_Colaboradores = 0;
    std::int32_t Filial_Gerenciada_Ventrio = 0;
    std::int32_t Inscrita_Programa_Credito = 0;
    std::uint8_t Assoc_Franquia_Ventrio = 0;
    Currency Aliq_ICMS_Simples;
    std::int32_t ICMS_Vda_ECF_NFCe_SAT = 0;
    std::int32_t CSOSN_NFCe_SAT = 0;
    std::int32_t CSON_Contribuinte_ICMS = 0;
    std::int32_t CSON_Nao_Contribuinte_ICMS = 0;
    std::int32_t Par_Faixa_Faturamento = 0;
    std::int32_t CSOSN_Nao_Contribuinte_ProdVda = 0;
    std::int32_t CSOSN_Contribuinte_ProdVda = 0;
    QString CNAE;
    std::int32_t NFSe_Regime_Especial_Trib = 0;
};

// Series kinds; the name of each is part of the series key.
enum class TTipoSequencia : std::uint8_t {
    NFECF_S = 0,
    NFMNLVDA_S,
    NFMODUN_S,
    NFMNLTRN_S,
    NFMNLREQ_S,
    NFDEVOL_S,
    DAVPRE_S,
    DAVORC_S,
    NSU_S,
    INTPVTMP_S,
    NFE_S,
    LCTOMNLSP_S,
    NFSE_S,
    NFCE_S,
    CFESAT_S,
    NFCECONT_S
};
inline constexpr int kQtdeTipoSequencia = 16;
// "NFE_S", "Nota Fiscal Eletrônica", ...; "" outside the enumeration.
QString Nome_TipoSequencia(TTipoSequencia tipo);
QString Rotulo_TipoSequencia(TTipoSequencia tipo);

// Key of a series row.
struct TReg_ChaveSEQ3 {
    std::int32_t Filial = 0;
    TTipoSequencia Tipo = TTipoSequencia::NFECF_S;
    QString Serie;  // blank: a series without a name
};

// One series row.
struct TReg_SCFSEQ3 {
    std::int32_t Filial = 0;
    TTipoSequencia Tipo = TTipoSequencia::NFECF_S;
    QString Serie;
    std::int32_t ProxNumero = 0;  // the next number to use
    std::int32_t Modelo = 0;
    bool Ativa = true;
    bool Manuscrita = false;
    bool Homologacao_NFe = false;
    QString Operacoes_Fiscais;  // operation groups, as stored ("0,2")
};

// Operation groups of series (0 to 14).
inline constexpr int kQtdeGrupoOperacao = 15;
QString Descricao_GrupoOperacao(int grupo);

// Proxy of a branch.
struct TReg_ProxyFilial {
    QString Host;
    std::int32_t Porta = 0;
    QString Usuario;
    QString Senha;  // deciphered
};

// Seed of the string cipher with which the proxy password is stored.
inline constexpr std::uint8_t kSementeSenhaProxy = 47;

class TClass_Filial : public TClass_Base {
public:
    TClass_Filial(int canal, const QString& texto = QString());
    ~TClass_Filial() override;

    void Consultar(const QString& codigo, QString& status);
    void Get_Registro(TReg_SCFEMP& registro) const { registro = registro_; }
    void Limpa_Registro();

    bool Has_InscrMunicipal() const { return hasInscrMunicipal_; }
    bool Has_CamposSintegraReg60() const { return hasCamposSintegraReg60_; }
    bool isCamposSintegraReg60();

    int Get_Enquadramento(const QString& codigo);
    void Get_CNPJ_Filial_By_Cod(std::int32_t filial, QString& cnpj);
    void getFiliaisDoGrupoByFilialX(std::int32_t filial, QString& filiais);
    void Get_ProxyFilial(std::int32_t filial, TReg_ProxyFilial& proxy);

    // Series keys: FG_ + three-digit branch + _ + kind name + series (or "--").
    void Encode_KeySCFKEY3(const TReg_ChaveSEQ3& chave, QString& texto);
    void Decode_KeySCFKEY3(const QString& texto, TReg_ChaveSEQ3& chave);
    static TTipoSequencia Get_TipoSequencia(const QString& texto);
    static void Valida_ChaveSEQ3(const TReg_ChaveSEQ3& chave, QString& mensagem);

    void Consultar_SCFSEQ3(const TReg_ChaveSEQ3& chave, TReg_SCFSEQ3& registro, QString& status);
    void Move_SQL_toRecordSEQ3(TReg_SCFSEQ3& registro);
    static void Limpa_RegistroSEQ3(TReg_SCFSEQ3& registro);
    bool isSerieManuscrita(std::int32_t filial, TTipoSequencia tipo, const QString& serie);
    bool Existe_SerieManuscrita(std::int32_t filial);

    // Next number of the series, -1 when it has no row. With `travar` the row stays locked until
    // the caller's transaction ends; the caller stores the next one with Set_SeqProxNF before that.
    std::int32_t Get_SeqProxNF(const TReg_ChaveSEQ3& chave, bool travar);
    std::int32_t Get_SeqProxNF_Serie(std::int32_t filial, TTipoSequencia tipo, const QString& serie,
                                     bool travar);
    void Set_SeqProxNF(const TReg_ChaveSEQ3& chave, std::int32_t numero, QString& status);
    // Creates the counter row of a series, starting at 1, unless it exists; it locks the row
    // exclusively either way. Run before the locking read of a counter that may be missing: a
    // locking read of a missing row locks only the gap, and two terminals that then insert it
    // deadlock each other.
    void Cria_SeqProxNF(const TReg_ChaveSEQ3& chave);

    void get_ListSequence(std::int32_t filial, QStringList& lista, const QString& tipo, bool excluirInternas,
                          bool somenteAtivas, std::uint8_t tipoCFOP, QString& status);
    static void Get_TipoSequenciaByOperacao(int tipoCFOP, int& grupo, QString& status);

private:
    // 1 asks the server afresh; 0 takes the host's kept answer when it has one.
    bool ProbaCamposSintegraReg60(int atualizar);

    TReg_SCFEMP registro_;
    bool naoEncontrado_ = false;
    std::unique_ptr<TClass_CNPJ_CPF> cnpjCpf_;
    bool hasInscrMunicipal_ = false;
    bool hasCamposSintegraReg60_ = false;
};

// Routine of the unit: the proxy of a branch read on a channel.
void Carrega_ProxyFilial(int canal, std::int32_t filial, TReg_ProxyFilial& proxy);
// The decimal text of an integer.
QString IntToShortStr(std::int32_t valor);
