#pragma once
// Complementary-information texts of the notes. The chain keeps text definitions (parinfcomplnf)
// tied to branches, CFOP kinds and CFOPs (parinfcomplnf1); a text may hold "@@" variables that the
// posting run replaces by the note's own values before it stores the text for the note
// (parinfcomplnf2). Texts are posted inside the caller's transaction: nothing here begins, commits
// or rolls back.

#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "fiscal/ChaveNotaFiscal.h"
#include "framework/uClass_Base.h"

// Origin of the process a text refers to: the stored codes 0, 1, 2, 3, 9 and -1.
enum class TOrigemProcesso : std::uint8_t {
    SEFAZ,
    JusticaFederal,
    JusticaEstadual,
    SecexRFB,
    Outros,
    Nenhuma
};
// Concession act of SEFAZ: the stored codes -1, 8, 10 and 12.
enum class TAtoConcessorioSEFAZ : std::uint8_t { Nenhum, Ato08, Ato10, Ato12 };

// One definition as loaded.
struct TReg_InfoComplNF {
    std::int32_t Codigo = -1;
    QString Texto;
    bool PreenchimentoManual = false;  // inf_tipo_preenchimento 1: the user types the text
    QString CodProcesso;
    TOrigemProcesso OrigemProcesso = TOrigemProcesso::SEFAZ;
    QString PrimeiraNF;  // key text of the first note that used it
    QString Operacoes, CFOPs, Tributacoes, Estados;
    std::uint8_t TipoInfo = 0;  // 0 to 4
    bool Situacao = false;
    TAtoConcessorioSEFAZ AtoConcessorio = TAtoConcessorioSEFAZ::Nenhum;
    QString Estado;
};

// Selection of the definition loader.
struct TReg_Filtro_InfoComplNF {
    std::int32_t Filial = 0;
    // 0 any, 1 filled from their text (stored 0), 2 typed by the user (stored 1).
    std::uint8_t TipoPreenchimento = 0;
    std::bitset<40> Operacoes;            // CFOP kinds 0 to 38
    QString CFOPs, Tributacoes, Estados;  // comma lists
    std::int32_t TextoLongo = -1;
};

class TClass_InfoComplNF : public TClass_Base {
public:
    static constexpr int kQtdeCampos = 46;
    // The variables, by index: "@@" followed by the name in a text.
    static const std::array<QString, kQtdeCampos>& NomesCampos();
    enum Campo : int {
        BASEICMS = 0,
        VALORICMS = 1,
        BASEST = 2,
        VALORST = 3,
        VALORIPI = 4,
        DOCREF = 5,
        SERIEREF = 6,
        DTEMISSAOREF = 7,
        NFCONV_PGTOPARCIAL = 8,
        CUPOMFISCAL_REF = 17,
        NFCONV_EMISSAO_INI = 18,
        NFCONV_EMISSAO_FIM = 19,
        PERC_CREDITOICMSSN = 37,
        VLRCREDITOICMSSN = 38,
        ISENCAOPARCIAL_DECRETO_UF = 43,
    };

    explicit TClass_InfoComplNF(int canal);
    ~TClass_InfoComplNF() override;

    // ---- definitions ----
    // Status "" when some matched, "<.EOF.>" when none (the list is then empty).
    void CarregaLst_InfoComplNF(const TReg_Filtro_InfoComplNF& filtro, QString& status);
    // Branch 0, no CFOPs, taxations or states, long-text flag -1; fill type and operations kept.
    static void Limpa_FiltroInfoComplNF(TReg_Filtro_InfoComplNF& filtro);
    // "0,5,38" for the kinds in the set, ascending.
    static QString Encode_OperacoesCFOP(const std::bitset<40>& operacoes);
    int Count_InfoComplNF() const { return lista_ ? static_cast<int>(lista_->size()) : 0; }
    void GetLst_InfoComplNF(int indice, TReg_InfoComplNF& registro, QString& status);
    // The definition of the code for the branch (below 1: the logged branch) or for every branch.
    void Consultar_InfoComplNF(std::int32_t codigo, std::int32_t filial, QString& status);
    void Get_RegInfoComplNF(TReg_InfoComplNF& registro) const { registro = atual_; }
    static void Limpa_Registro_InfoComplNF(TReg_InfoComplNF& registro);

    // ---- choice for a note ----
    // The codes of the branch's definitions for the CFOP kind whose CFOP list holds one of the
    // note's CFOPs (an empty list holds all of them); status "" also when none applies.
    void Get_InfoComplToLcto(std::int32_t filial, std::uint8_t tipoCFOP, const QStringList& cfopsNota,
                             const QStringList& tributacoesNota, QStringList& codigos, QString& status);

    // ---- variables ----
    void Set_ValorCampo(int campo, const QString& valor, bool limpar);
    void Substitui_Campos(const QString& texto, QString& resultado, QString& status) const;
    static bool isCampoUtilizado(int campo, const QString& texto);

    // ---- texts of a note ----
    void Lancar_InfoComplNF(const TChaveNotaFiscal& chave, std::int32_t codigo, const QString& texto,
                            QString& status);
    void Lancar_InfoComplNF_Venda(const TReg_ChaveVenda& capa, std::int32_t codigo, const QString& texto,
                                  QString& status);
    void Lancar_InfoComplNF_Compra(const TReg_ChaveCompra& capa, std::int32_t codigo, const QString& texto,
                                   QString& status);
    void Lancar_InfoComplNF_Transferencia(const TReg_ChaveTransf& capa, std::int32_t codigo,
                                          const QString& texto, QString& status);

    // ---- stored codes ----
    static TOrigemProcesso Get_OrigemProcessoByNum(int codigo);
    static TAtoConcessorioSEFAZ Get_AtoConcessorioSEFAZByNum(int codigo);
    static std::uint8_t Get_TipoByNum(int codigo);
    static bool GetTipo_ByNumPreenchimento(int codigo);
    static bool GetTipo_ByNumSituacao(int codigo);

private:
    void MoveSQLToRecord_InfoComplNF(TReg_InfoComplNF& registro) const;

    std::unique_ptr<std::vector<TReg_InfoComplNF>> lista_;  // created by the first load
    TReg_InfoComplNF atual_;
    bool naoEncontrado_ = false;
    std::array<QString, kQtdeCampos> valores_;
};

// The chosen entries as the posting reads them: the code in 6 digits then the text, entries joined
// by "@#_#@"; and back.
QString Texto_InfoComplDigitadas(const std::vector<TReg_InfoComplNF>& entradas);
std::vector<TReg_InfoComplNF> Entradas_InfoComplDigitadas(const QString& texto);
