#pragma once
// The CFOP table (scfcfo), where every CFOP is registered once per operation type, and the rules
// the posting code asks of it: the CFOPs allowed for a type, the first digit a type demands, the
// type of a document kind and CFOP, the posting process and stored document type of a CFOP and
// model, and the CFOP a return of it uses.

#include <QString>
#include <QStringList>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "framework/uClass_Base.h"
#include "masterdata/RegistrosNota.h"

// CFOP operation types 0 to 38; the number stored in cfo_tipo is the type itself.
using TTipoCFOP = std::uint8_t;
inline constexpr int kUltimoTipoCFOP = 38;
// A set of operation types.
using TTiposCFOP = std::bitset<kUltimoTipoCFOP + 1>;
TTiposCFOP TiposCFOP(std::initializer_list<int> tipos);

// One CFOP row.
struct TReg_SCFCFO {
    std::int32_t CFOP = 0;
    TTipoCFOP Tipo = 0;
    QString Descricao;
    bool CMV_Entrada = false;
    bool Imobilizado = false;
    std::int32_t CFOP_ST = 0;  // the CFOP of the same operation under tax substitution
    QString CST_ST;
    bool Inativo = false;
    bool GNRE = false;
    bool Destacar_ICMS_Dev_Ref_ICMSST = false;
    bool Destacar_ICMS_Dev_Simples = false;
    std::int32_t CFOP_Devolucao = 0;
    bool Zerar_Credito_ICMS_ImpNFe = false;
    bool Calc_ICMS_Ret_Ant = false;
    bool Desconsiderar_Credito_FCP_ImpNFe = false;
};

// Posting process of a CFOP.
enum : std::uint8_t {
    PROCESSO_VENDA = 0,
    PROCESSO_COMPRA = 1,
    PROCESSO_TRANSFERENCIA = 2,
    PROCESSO_NFE_COMPL = 3
};

// Answer of the two process operations.
struct TReg_InfoCFOP {
    std::uint8_t Processo = 0;
    std::int32_t TipoDocumento = 0;  // stored note type code (lct_tipo) of that side
    TTipoCFOP TipoCFOP = 0;
    QString Status;
};

// Side of a document whose return CFOP is asked.
enum : int { LADO_VENDA = 0, LADO_COMPRA = 1 };

class TClass_CFOP : public TClass_Base {
public:
    explicit TClass_CFOP(int canal);
    ~TClass_CFOP() override;

    // One-entry cache on CFOP and type, also when nothing was found.
    void Consultar(std::int32_t cfop, TTipoCFOP tipo, QString& status);
    void Get_Registro(TReg_SCFCFO& registro) const { registro = registro_; }
    // An active row wins over an inactive one; an empty type text matches any type.
    void Consultar_By_CFOP(std::int32_t cfop, TReg_SCFCFO& registro, QString& status, bool somenteAtivos,
                           const QString& tipo);

    void Carrega_ListaCFOP(const TTiposCFOP& tipos, bool validar, const TTiposCFOP& excluidos,
                           bool somenteAtivos, bool excluirCFOPsST, QString& status);
    void Get_Lista(int indice, TReg_SCFCFO& registro, QString& status);
    int Get_QtdeLista() const;
    // Frees the list and, unless asked to keep it freed, creates an empty one.
    void Free_CreatePtr(bool manterLiberada);

    static void Valida_CFOP(const TReg_SCFCFO& registro, QString& mensagem);
    static QString Get_DigitoInicial(int tipo);
    static int Get_IndiceTipo(int tipo);
    static void Get_TipoByIndice(int numero, TTipoCFOP& tipo, QString& status);
    static void Monta_ListaTipos(const TTiposCFOP& tipos, QString& lista, QString& status,
                                 int tamanhoMaximo = 255);
    void MoveSQL_to_Record(TReg_SCFCFO& registro);

    // Operation type of a sale-side item and of a transfer-side item; raise for an unknown kind.
    static TTipoCFOP GetTipoCFOPByNF(const TReg_CapaVenda& capa, std::int32_t cfop);
    static TTipoCFOP GetTipoCFOPByNF(TipoOperacaoTransf operacao, std::int32_t cfop);

    void Get_Operacao_ByCFOPModelo(std::int32_t cfop, QString modelo, int estorno, TReg_InfoCFOP& info);
    void Get_Operacao_ByCFOPTipo(std::int32_t cfop, const QString& modelo, TTipoCFOP tipo,
                                 TReg_InfoCFOP& info);

    // cfo_situacao: 0 active (false), 1 inactive (true); raises for any other number.
    static bool GetTipo_ByNumSituacaoCfop(int numero);

    // The return CFOP of a CFOP for a document (stored type code) of a side, in or out of the state.
    void Get_CFOP_Devolucao(std::int32_t& cfop, int tipoDocumento, bool dentroEstado, int lado, bool generico,
                            QString& status);
    bool isCFOPDevolucao(std::int32_t cfop);
    std::uint8_t GetOperacaoCFOP_PISCOFINS(std::int32_t cfop);

private:
    void Preenche_Processo(const TReg_SCFCFO& linha, const QString& modelo, bool porTipo,
                           TReg_InfoCFOP& info) const;

    TReg_SCFCFO registro_;
    bool naoEncontrado_ = false;
    std::unique_ptr<std::vector<TReg_SCFCFO>> lista_;
};

// The code when the list holds it, else its first item; see the unit for the keep-code rules.
int Seleciona_CodigoLista(int codigo, QStringList* lista, bool manterCodigo);
