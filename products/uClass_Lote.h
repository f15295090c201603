#pragma once
// Lots of a product. The lot list text carries all lots of an item line between screens and
// documents: one 68-character entry per lot, concatenated without separator.
//   1-20 lot name | 21-30 expiry dd/mm/yyyy | 31-38 quantity | 39-58 registry MS | 59-68 manufacture
// Every field is left-aligned and blank-filled; a longer text is cut to the field's width.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

// One lot of a product in a branch.
struct TReg_ESTLOT {
    std::int32_t FG = 0;
    std::int32_t Codigo = 0;
    QString Lote;
    QDate Fabricacao;  // null when unknown
    QDate Vencimento;  // null when unknown
    std::int32_t Qtde = 0;
    QString RegMS;  // digits only
};

// Which lots to load. Branches and products are comma-separated codes or a range "low@#@high";
// lots are quoted names separated by commas ('A1','B2').
struct TReg_Filtro_ESTLOT {
    QString Filiais;
    QString Produtos;
    QString Lotes;
    bool OrdenaVencimento = true;
    bool OrdenaRegistroPrimeiro = false;
};

// One lot of one note item: which note, which item, which entry of the item's lot list.
struct TReg_LOTMOV {
    std::int32_t FG = 0;
    std::uint8_t BaseOper = 0;  // 0 sale side, 1 purchase side, 2 transfer, 3 complementary NF-e
    std::int32_t Nota = 0;
    std::int32_t Tipo = 0;  // stored type code of the note
    QString Serie;
    std::int32_t CodForn = 1;
    std::int32_t Codigo = 0;
    std::int32_t SeqInNF = 0;
    std::int32_t SeqItemLote = 0;  // entry of the item's lot list, from 0
    QString Lote;
    QDate Vencimento;
    QDate Fabricacao;
    std::int32_t QtdeItem = 0;
    std::int32_t QtdeLote = 0;
    QString RegMS;
};

// Flags of the sides to load: 1 sale side, 2 purchase side, 4 transfer, 8 complementary NF-e.
enum : std::uint8_t { LOTMOV_VENDA = 1, LOTMOV_COMPRA = 2, LOTMOV_TRANSFERENCIA = 4, LOTMOV_NFE_COMPL = 8 };

// Which movements to load. Codes are comma-separated lists or ranges "low@#@high"; series is one
// series or quoted series separated by commas.
struct TReg_Filtro_LOTMOV {
    std::uint8_t BaseOper = 0;
    QString Filiais;
    QString Tipos;
    QString Series;
    QString Notas;
    QString Fornecedores;
    QString Produtos;
};

namespace MapaLinha {
class ValoresNomeados;
}
struct TReg_ChaveVenda;
struct TReg_ChaveTransf;
struct TReg_ChaveCompra;
struct TReg_ChaveNFeComplementar;

class TClass_Lote : public TClass_Base {
public:
    static constexpr int kTamanhoEntrada = 68;

    explicit TClass_Lote(int canal);

    // Kind 0 the loaded lots; 0 for any other kind.
    int Get_QtdeItensLista(int tipo) const;

    static void Init_Filtro_ESTLOT(TReg_Filtro_ESTLOT& filtro);
    // Splits "low@#@high"; both bounds empty means the text is a list.
    static void Get_Parametros_Between(const QString& texto, QString& inicio, QString& fim, QString& status);
    void Carrega_Lista_ESTLOT(const TReg_Filtro_ESTLOT& filtro, QString& status);
    void Get_Item_Lista_ESTLOT(int indice, TReg_ESTLOT& registro, QString& status) const;
    void ConsultarESTLOT(const TReg_ESTLOT& chave, TReg_ESTLOT& registro, QString& status);
    // Adds (entrada) or takes the record's quantity from the lot's stock; a lot at 0 is deleted.
    // An expiry or registry the record does not give keeps the stored one.
    void Update_ESTLOT(const TReg_ESTLOT& registro, bool entrada, QString& status);
    static void Inserir_ESTLOT1(int canal, const TReg_ESTLOT& registro, QString& status);
    static void Inserir_ESTLOT1_ByTexto(int canal, std::int32_t filial, std::int32_t produto,
                                        const QString& lote, const QString& fabricacao,
                                        const QString& vencimento, const QString& registro, QString& status);
    // Oldest expiry per branch and product (host parameter 172 "1").
    void Carrega_Lista_VctoAntigo_Batch(const QString& filiais, const QString& produtos, QString& status);
    void Get_VctoAntigo_Batch(std::int32_t filial, std::int32_t produto, QString& resultado,
                              const QString& padrao) const;
    // Lot quantities held by the branch's open pre-sale orders: lot (20) + quantity (8) per line.
    void Carregar_LotesQtde_InPreVenda(std::int32_t filial, std::int32_t produto, std::int32_t pedidoExcluido,
                                       QString& status, QStringList& lista);
    static void Get_QtdeLote_InPreVenda(const QStringList& lista, const QString& lote, QString& status,
                                        std::int32_t& quantidade);
    bool Retorna_ControlaLote(std::int32_t filial, std::int32_t produto, Currency tipoProduto);

    // ---- lot movements ----
    void CadastrarMovimento(const TReg_LOTMOV& movimento, QString& status);
    void Consultar(const TReg_LOTMOV& chave, TReg_LOTMOV& movimento, QString& status);
    void Processar_Qtde_Movto_ESTLCT2(TReg_LOTMOV& movimento, QString& status);
    static void Init_Filtro_LOTMOV(TReg_Filtro_LOTMOV& filtro);
    static void Filtro_LOTMOV_ByNotaVenda(const TReg_ChaveVenda& nota, TReg_Filtro_LOTMOV& filtro);
    static void Filtro_LOTMOV_ByNotaTransferencia(const TReg_ChaveTransf& nota, TReg_Filtro_LOTMOV& filtro);
    // Restricted to the note's supplier: supplier note numbers repeat across suppliers.
    static void Filtro_LOTMOV_ByNotaCompra(const TReg_ChaveCompra& nota, TReg_Filtro_LOTMOV& filtro);
    // Supplier "1" unless the note is of kind 0, whose rows are keyed by its recipient.
    static void Filtro_LOTMOV_ByNFeComplementar(const TReg_ChaveNFeComplementar& nota,
                                                TReg_Filtro_LOTMOV& filtro);
    void Carrega_Lista_LOTMOV(const TReg_Filtro_LOTMOV& filtro, bool completaQtde, QString& status);
    void Get_Item_Lista_LOTMOV(int indice, TReg_LOTMOV& movimento, QString& status) const;
    void Get_Item_Lista_LOTMOV_BySeqItem(std::int32_t seqItem, QString& lista, QString& status) const;
    static void Inserir_ESTLOT1_ByMovimento(int canal, const TReg_LOTMOV& movimento, QString& status);

    // A list of codes as digits only ("1,2"); raises when an item is not an integer.
    static QString Lista_Codigos(const QString& texto);
    // Quoted names separated by commas ('A','B' or "A","B"; a doubled quote is one quote); an
    // unquoted item is taken trimmed.
    static QStringList Lista_Nomes(const QString& texto);

    // Appends one entry (after emptying the list when iniciarNova is set). Day 0 (a null date) is
    // written as "30/12/1899". A quantity wider than its 8 positions raises instead of being cut.
    static void Add_LoteToString(QString& lista, const QString& lote, const QDate& fabricacao,
                                 const QDate& validade, std::int32_t quantidade, const QString& registro,
                                 bool iniciarNova);

    // Whole entries in the text; characters after the last whole entry are ignored.
    static std::int32_t Get_QtdeLotesString(const QString& lista);

    // Decodes entry n (from 0). Outside the list the outputs are cleared and nothing is raised.
    // A blank or malformed expiry or quantity raises a conversion error; a blank or invalid
    // manufacture date reads as day 0 (null).
    static void Get_LoteString(const QString& lista, int n, QString& lote, QDate& fabricacao, QDate& validade,
                               std::int32_t& quantidade, QString& registro);

    // Sum of the quantities of every entry; a malformed entry raises as above.
    static std::int32_t Get_QtdeTotalLotesString(const QString& lista);

private:
    // Placeholders :<nome>0, :<nome>1, ... for the items of a list.
    static QString Marcadores(const QString& nome, int quantos);
    // The select of the movements the filter names, its values given by name; empty, with the
    // status, when the filter lacks a list or holds a bad range.
    static QString Sql_LOTMOV(const TReg_Filtro_LOTMOV& filtro, MapaLinha::ValoresNomeados& valores,
                              QString& status);

    QList<TReg_ESTLOT> lotes_;
    std::optional<QList<TReg_LOTMOV>> movimentos_;
    QStringList vencimentos_;
    bool comSerie_ = false;
};
