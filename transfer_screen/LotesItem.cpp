/*
 * Finds, asks for and checks the lots of a note's lot-controlled lines. Get_Lote_Vcto_Produto
 * fills one line's lot text in one of three ways: from the stock-count rows in the loss-balance
 * mode, through a chooser over each stock lot's free quantity for exits, or through a split dialog
 * for entries. Conferir_LotesEntregues checks lots handed in with a file.
 * Validar_Lotes_Informados, run at posting, first completes lines still without lots (each through
 * Completar_Lotes on a copy of the line). It then checks the note's total per product and lot
 * against the logged branch's stock. Lot texts are read and built through TClass_Lote's string
 * helpers.
 */
#include "transfer_screen/LotesItem.h"

#include "documents/OperacoesNota.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Balanco.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "transfer_screen/CadeiaItem.h"

namespace {

// Channel numbers handed to the lot, count and product objects; Carregar_Lotes_Solicitacao opens
// its lot reader on 3.
constexpr int kCanalLote = 4;
constexpr int kCanalProduto = 3;
constexpr std::uint8_t kObjetoLote = 1;  // a counted lot of a product, in the count's rows

// A count row names its product by code or by bar code; leading zeros do not count.
bool mesmoProduto(const QString& contado, const QString& produto, const QString& barra) {
    const QString c = contado.trimmed();
    const auto igual = [&c](const QString& codigo) {
        const QString x = codigo.trimmed();
        bool okC = false, okX = false;
        // When both sides parse as numbers they compare by value, so "00789" matches "789"; if
        // either is not a number, the trimmed texts must be equal. An empty product or bar code
        // never matches.
        const qlonglong nc = c.toLongLong(&okC), nx = x.toLongLong(&okX);
        return !x.isEmpty() && (okC && okX ? nc == nx : c == x);
    };
    return !c.isEmpty() && (igual(produto) || igual(barra));
}

}  // namespace

// The quantity column's label for the chooser, as the operation's descriptor gives it.
QString TLotesItem::Rotulo_Quantidade(int operacao) {
    return QString::fromUtf8(OperacoesNota::Descritor(operacao).rotuloQuantidade);
}

QString TLotesItem::Get_Lote_Vcto_Produto(TProdutos_Dig& item) {
    try {
        const int op = Config.Operacao;
        // The agreement note and the reemission mode take no lot choice here: the line keeps
        // whatever lots it already has.
        if (op == OperacoesNota::NotaConvenio || modo_.isModo_ReemissaoMRQ445()) return QString();
        TClass_Lote lotes(kCanalLote);
        QStringList preVenda;
        // Stock lots are loaded before the mode checks below, so an exit of a product with no lot
        // rows stops even in the modes that then return early (except the loss-balance mode).
        if (QString status = Carregar_LotesEstoque(item, lotes, preVenda); !status.isEmpty()) return status;
        if (modo_.isModo_PerdasBalancoTOV535()) {
            // The loss-balance mode replaces the line's lots with the count's rows for this
            // product, without asking.
            item.InfoProduto.Lotes = Get_LotesBalanco(item.Produto.Codigo, item.Produto.CodBarra);
            return QString();
        }
        // A requested item brings its lots with the handed-in document.
        if (modo_.isModo_SolicTransfTOV408() && !item.InfoProduto.Lotes.isEmpty()) return QString();
        // Lots given back from the returned sale are the ones the sale moved.
        if (Config.RetornoPorVenda && !item.InfoProduto.Lotes.isEmpty()) return QString();
        // A handed-in return names its lots on its item and lot lines; nobody is there to be asked.
        if (modo_.isModo_PrintNFRetornoCliente()) return QString();
        std::vector<TLoteLivre> livres;
        std::int32_t livreTotal = 0;
        if (QString status = Calcular_Livres(item, lotes, preVenda, livres, livreTotal); !status.isEmpty())
            return status;
        // For exits the free total must be positive: one lot of 10 with 6 on the note's lines and
        // 4 held by pre-sales leaves 0 and stops here.
        if (OperacoesNota::isSaida(op) && livreTotal <= 0)
            return QStringLiteral(
                "Todas as quantidades dos lotes deste produto já foram informadas nesta nota e/ou em "
                "Pré-Venda(s) Ativa(s). Verifique a quantidade em estoque e os lotes cadastrados para este "
                "produto");
        // Exits pick from the free lots; every other operation has the user split the quantity
        // into lots.
        const QString status = OperacoesNota::isSaida(op) ? Escolher(item, livres) : Desdobrar_Retorno(item);
        if (!status.isEmpty()) return status;
        // For a transfer or a loyalty exit, a lot expired in an earlier month that the user
        // declines starts the whole choice over; the recursion goes on until the user accepts or
        // picks lots not expired.
        if ((op == OperacoesNota::Transferencia || op == OperacoesNota::SaidasFidelidade) &&
            Vencido_Recusado(item.InfoProduto.Lotes))
            return Get_Lote_Vcto_Produto(item);
        return QString();
    } catch (const std::exception& e) {
        // The failure is shown here, so the caller gets kNoMsg, which Completar_Lotes passes on
        // without showing it again.
        Mostra_Erro(QStringLiteral("FMRQ415"), QString::fromUtf8(e.what()),
                    QStringLiteral("Get_Lote_Vcto_Produto"), e);
        return CadeiaItem::kNoMsg;
    }
}

// True when each lot in the text exists for the product in the given branch with at least its
// requested quantity, and the requests add up to `quantidade`. For example, lots of 3 and 2 for a
// quantity of 5 pass when both are in stock, and fail for 6. An empty text passes only for a
// quantity of 0.
bool TLotesItem::Carregar_Lotes_Solicitacao(int filial, std::int32_t produto, std::int32_t quantidade,
                                            const QString& lotes) {
    try {
        TClass_Lote leitura(3);
        std::int32_t soma = 0;
        for (int e = 0; e < TClass_Lote::Get_QtdeLotesString(lotes); ++e) {
            TReg_ESTLOT chave, lote;
            QDate fabricacao, validade;
            std::int32_t pedida = 0;
            QString registro, status;
            TClass_Lote::Get_LoteString(lotes, e, chave.Lote, fabricacao, validade, pedida, registro);
            soma += pedida;
            chave.FG = filial;
            chave.Codigo = produto;
            leitura.ConsultarESTLOT(chave, lote, status);
            // A read error or too little stock in any lot fails at once, before the sum is
            // checked.
            if (!status.isEmpty() || lote.Qtde < pedida) return false;
        }
        return soma == quantidade;
    } catch (const std::exception&) {
        // A lot that cannot be read is a lot not taken: the item's lot choice decides.
        return false;
    }
}

QString TLotesItem::Get_LotesBalanco(const QString& produto, const QString& barra) const {
    QString texto;
    // Only the loss-balance mode has a count; elsewhere, and on any read failure, the text stays
    // empty.
    if (!modo_.isModo_PerdasBalancoTOV535()) return texto;
    try {
        TClass_Balanco balanco(kCanalLote, Config.Parametros ? *Config.Parametros : TReg_ParametrosModulo{});
        TReg_PARBAL chave;
        QString status;
        // The mode's argument holds the count's key; one that cannot be decoded leaves status set
        // and skips the load.
        balanco.DecodificaChavePARBAL(modo_.Argumento(), chave.Colaborador, chave.Sequencia, chave.IndiceNota,
                                      status);
        chave.Objeto = kObjetoLote;
        if (status.isEmpty()) balanco.CarregarLstPARBAL(chave, status);
        if (!status.isEmpty()) return texto;
        for (int i = 0; i < balanco.CountLstPARBAL(); ++i) {
            TReg_PARBAL r;
            balanco.GetLstPARBAL(i, r, status);
            // Each count row of this product adds its own lot entry with the counted quantity, so
            // a lot counted in two rows appears twice.
            if (mesmoProduto(r.CodBarra, produto, barra))
                TClass_Lote::Add_LoteToString(texto, r.Lote, r.Fabricacao.date(), r.Vencimento.date(),
                                              r.Quantidade, r.RegMS, false);
        }
    } catch (const std::exception& e) {
        // A partly built list is dropped rather than returned.
        texto.clear();
        Mostra_Erro(QStringLiteral("FMRQ415"), QString::fromUtf8(e.what()),
                    QStringLiteral("Get_LotesBalanco"), e);
    }
    return texto;
}

// The stock lots of the product in the branch, and what open pre-sale orders hold of them.
QString TLotesItem::Carregar_LotesEstoque(const TProdutos_Dig& item, TClass_Lote& lotes,
                                          QStringList& preVenda) {
    const QString produto = item.Produto.Codigo;
    QString status;
    // With pre-sale lookup on, what open pre-sales hold per lot is read first into `preVenda`, for
    // Calcular_Livres to subtract.
    if (Config.ConsultaPreVenda) {
        lotes.Carregar_LotesQtde_InPreVenda(Config.Filial, produto.toInt(), 0, status, preVenda);
        if (!status.isEmpty())
            return QStringLiteral("Erro obtendo lotes e quantidades em pré-venda: ") + status;
    }
    TReg_Filtro_ESTLOT filtro;
    TClass_Lote::Init_Filtro_ESTLOT(filtro);
    filtro.Filiais = QString::number(Config.Filial);
    filtro.Produtos = produto;
    lotes.Carrega_Lista_ESTLOT(filtro, status);
    // No lot rows at all: an exit cannot go on outside the loss-balance mode, while an entry goes
    // on with an empty list.
    if (status == CadeiaItem::kEOF) {
        if (OperacoesNota::isSaida(Config.Operacao) && !modo_.isModo_PerdasBalancoTOV535())
            return QStringLiteral(
                "Este produto utiliza controle de Lotes e não há lotes cadastrados no sistema para o mesmo.\r"
                "Acesse o Cadastro de Produtos (TOV405) - Guia \"Lotes - Vctos\" e informe os lotes "
                "existentes "
                "para este produto");
        return QString();
    }
    // Any other status, including a read error, is the failure; "" means lots were loaded.
    return status;
}

// The stock lots less what the note and the open pre-sale orders hold.
QString TLotesItem::Calcular_Livres(const TProdutos_Dig& item, const TClass_Lote& lotes,
                                    const QStringList& preVenda, std::vector<TLoteLivre>& livres,
                                    std::int32_t& livreTotal) {
    const QString produto = item.Produto.Codigo;
    QString status;
    std::int32_t estoqueLotes = 0;
    for (int i = 0; i < lotes.Get_QtdeItensLista(0); ++i) {
        TReg_ESTLOT lote;
        lotes.Get_Item_Lista_ESTLOT(i, lote, status);
        estoqueLotes += lote.Qtde;
        std::int32_t reservado = 0;
        TClass_Lote::Get_QtdeLote_InPreVenda(preVenda, lote.Lote, status, reservado);
        if (!status.isEmpty())
            return QStringLiteral("Erro ao obter quantidade do lote pendente em Pré-Venda(s): ") + status;
        // Free quantity of a lot: stock less what this note's lines already take of it less the
        // pre-sale hold. For example, 10 in stock, 3 on the note and 2 held gives 5. It may go
        // negative and still lowers the total.
        const std::int32_t livre = lote.Qtde - lista_.QtdeLote_NaFita(produto, lote.Lote) - reservado;
        livreTotal += livre;
        // A lot without its own registration number takes the product's.
        livres.push_back({lote.Lote, lote.Vencimento, lote.Fabricacao, livre,
                          lote.RegMS.isEmpty() ? item.Produto.RegMS : lote.RegMS});
    }
    return Conferir_EstoqueLotes(produto, estoqueLotes);
}

QString TLotesItem::Conferir_EstoqueLotes(const QString& produto, std::int32_t estoqueLotes) const {
    TClass_Produto leitura(kCanalProduto);
    TReg_ESTCAD registro;
    // The product's stock in the branch must equal the sum of its lots exactly: 12 against lots of
    // 5 and 6 fails.
    if (leitura.Get_Qtde_EstoqueDB(produto, Config.Filial, registro) == estoqueLotes) return QString();
    return QStringLiteral(
        "A soma das quantidades dos lotes cadastrados diverge da quantidade atual em estoque. Verifique "
        "para poder continuar");
}

// Checks the lots handed in with a file's line. `entrada` ends at the index of the lot entry that
// failed the stock lookup, and at -1 for every other outcome, so the caller can point at the
// offending lot.
QString TLotesItem::Conferir_LotesEntregues(const TListaItens& lista, int i, bool exigirLotes, int& entrada) {
    entrada = -1;
    const TProdutos_Dig& item = lista.Item(i);
    const bool precisa = lista.Marcas(i).PrecisaLotes();
    const int op = Config.Operacao;
    const QString& texto = item.InfoProduto.Lotes;
    const int n = TClass_Lote::Get_QtdeLotesString(texto);
    if (n == 0) {
        // Giving no lots is accepted unless the caller demands them, the product needs them and
        // the note is not an agreement note.
        if (!exigirLotes || !precisa || op == OperacoesNota::NotaConvenio) return QString();
        return OperacoesNota::isSaida(op)
                   ? QStringLiteral("o produto controla lotes e o arquivo não informa o lote de saída")
                   : QStringLiteral("É necessário informar os lotes para o retorno cliente");
    }
    QStringList nomes;
    std::int32_t soma = 0;
    for (int e = 0; e < n; ++e) {
        QString lote, registro;
        QDate fabricacao, validade;
        std::int32_t quantidade = 0;
        TClass_Lote::Get_LoteString(texto, e, lote, fabricacao, validade, quantidade, registro);
        nomes << lote.trimmed();
        soma += quantidade;
    }
    // The lot quantities must add up to the line's quantity before any stock is looked at.
    if (soma != item.InfoProduto.Quantidade)
        return QStringLiteral(
                   "a soma das quantidades dos lotes (%1) não confere com a quantidade do item (%2)")
            .arg(soma)
            .arg(item.InfoProduto.Quantidade);
    // Only exits of products needing lots are checked against stock.
    if (!precisa || !OperacoesNota::isSaida(op)) return QString();
    const QString produto = item.Produto.Codigo;
    TClass_Lote lotes(kCanalLote);
    TReg_Filtro_ESTLOT filtro;
    TClass_Lote::Init_Filtro_ESTLOT(filtro);
    filtro.Filiais = QString::number(Config.Filial);
    filtro.Produtos = produto;
    QString status;
    lotes.Carrega_Lista_ESTLOT(filtro, status);
    // No lots in the branch is not an error here: each named lot then fails below as not
    // registered.
    if (!status.isEmpty() && status != CadeiaItem::kEOF) return status;
    QHash<QString, std::int32_t> estoque;  // by the lot's name in capitals, as the database compares
    std::int32_t estoqueLotes = 0;
    for (int k = 0; k < lotes.Get_QtdeItensLista(0); ++k) {
        TReg_ESTLOT lote;
        lotes.Get_Item_Lista_ESTLOT(k, lote, status);
        estoque.insert(lote.Lote.trimmed().toUpper(), lote.Qtde);
        estoqueLotes += lote.Qtde;
    }
    for (entrada = 0; entrada < nomes.size(); ++entrada) {
        const QString& lote = nomes.at(entrada);
        const auto it = estoque.constFind(lote.toUpper());
        if (it == estoque.cend())
            return QStringLiteral("o lote \"%1\" não está cadastrado nesta filial para o produto").arg(lote);
        // The note's whole use of the lot, over all its lines, is compared, not only this line's
        // share.
        const std::int32_t nota = lista.QtdeLote_NaFita(produto, lote);
        if (nota > *it)
            return QStringLiteral(
                       "a quantidade informada (%1) para o lote %2 é superior à quantidade existente em "
                       "estoque "
                       "(%3)")
                .arg(nota)
                .arg(lote)
                .arg(*it);
    }
    entrada = -1;
    return Conferir_EstoqueLotes(produto, estoqueLotes);
}

QString TLotesItem::Escolher(TProdutos_Dig& item, const std::vector<TLoteLivre>& livres) {
    const int op = Config.Operacao;
    TReg_InfoProduto& info = item.InfoProduto;
    // For unspecified exits, losses and fixed-asset transfers with just one lot, that lot is
    // written with the line's whole quantity and kept when its free quantity covers it; otherwise
    // the user is asked.
    if ((op == OperacoesNota::SaidasNaoEspecificadas || op == OperacoesNota::SaidasPerdas ||
         op == OperacoesNota::TransferenciaImobilizado) &&
        livres.size() == 1) {
        const TLoteLivre& l = livres.front();
        TClass_Lote::Add_LoteToString(info.Lotes, l.Lote, l.Fabricacao, l.Vencimento, info.Quantidade,
                                      l.RegMS, true);
        if (l.Livre >= info.Quantidade) return QString();
    }
    TPedidoLoteSaida pedido;
    pedido.Texto = QStringLiteral("Selecione o lote de saída do produto");
    pedido.Quantidade = QString::number(info.Quantidade);
    pedido.Item = CadeiaItem::Texto_Item(item.Produto);
    pedido.RotuloQtde = Rotulo_Quantidade(op);
    pedido.DispensarLotesAntigos = Config.DispensarLotesAntigos;
    // The chooser lists each lot with its free quantity, not its stock.
    for (const TLoteLivre& l : livres)
        TClass_Lote::Add_LoteToString(pedido.Lotes, l.Lote, l.Fabricacao, l.Vencimento, l.Livre, l.RegMS,
                                      false);
    QString escolhidos;
    // With no chooser set, or when the user cancels, the message asks for the lot and the chosen
    // text is not stored.
    if (!EscolherSaida || !EscolherSaida(pedido, escolhidos))
        return pedido.Item + QStringLiteral(": informe o lote do produto para continuar");
    info.Lotes = escolhidos;
    return QString();
}

QString TLotesItem::Desdobrar_Retorno(TProdutos_Dig& item) {
    TReg_InfoProduto& info = item.InfoProduto;
    TReg_Param_FormLote param;
    param.Descricao = CadeiaItem::Texto_Item(item.Produto);
    param.DataReferencia = H_D_S(1, Config.Filial, 0);
    param.Quantidade = info.Quantidade;
    param.CodProduto = item.Produto.Codigo;
    TClass_Produto produto(kCanalProduto);
    param.ExigeRegMS = produto.ExigirRegMS(Config.Filial, item.Produto.Codigo.toInt());
    std::vector<TReg_Lote_FormLote> lista;
    QString status;
    // Without a split dialog the list stays empty and the entry is refused below.
    if (Desdobrar) Desdobrar(param, lista, status);
    if (!status.isEmpty()) return status;
    if (lista.empty()) return QStringLiteral("É necessário informar os lotes para o retorno cliente");
    QString lotes;
    std::int32_t soma = 0;
    for (const TReg_Lote_FormLote& l : lista) {
        TClass_Lote::Add_LoteToString(lotes, l.Lote, l.Fabricacao, l.Vencimento, l.Quantidade, l.RegMS,
                                      false);
        soma += l.Quantidade;
    }
    // The split must match exactly: lots of 4 and 5 for a return of 10 are refused, and the line
    // keeps its former lots.
    if (soma != info.Quantidade)
        return QStringLiteral("A soma dos lotes informados não confere com a quantidade a devolver");
    info.Lotes = lotes;
    return QString();
}

// True when a chosen lot expired in an earlier month and the user did not go on.
bool TLotesItem::Vencido_Recusado(const QString& lotes) {
    // The Hoje callback, when set, gives the date compared against; otherwise the system date is
    // used.
    const QDate hoje = Hoje ? Hoje() : QDate::currentDate();
    for (int i = 0; i < TClass_Lote::Get_QtdeLotesString(lotes); ++i) {
        QString lote, registro;
        QDate fabricacao, validade;
        std::int32_t quantidade = 0;
        TClass_Lote::Get_LoteString(lotes, i, lote, fabricacao, validade, quantidade, registro);
        // Only month and year count: validity in the current month is not expired, while validity
        // in the previous month is, even if by a day.
        const bool anterior = validade.year() < hoje.year() ||
                              (validade.year() == hoje.year() && validade.month() < hoje.month());
        // Each expired lot is asked about in turn; the first answer other than 'S' refuses the
        // choice.
        if (anterior &&
            Pergunta(QStringLiteral("O Vencimento (mês/ano) do lote selecionando é inferior a data "
                                    "atual. Deseja Continuar?"),
                     QStringLiteral("Atenção"), true) != 'S')
            return true;
    }
    return false;
}

// ---- the posting run's lot check ----

namespace {

// A lot named by the lines: what they take of it, and the first line's text for the messages
// (cut as the fixed-width check list holds them: lot 20, text 40).
struct TLoteNomeado {
    QString Lote;
    QString Texto;
    std::int32_t Quantidade = 0;
    // Order of first appearance (1 for the first lot named), so the earliest unregistered lot is
    // the one reported.
    int Ordem = 0;
};

// Quotes a lot for the comma-joined filter, doubling inner quotes: A"B becomes "A""B".
QString Entre_Aspas(const QString& lote) {
    return QLatin1Char('"') + QString(lote).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

}  // namespace

// True when the user must be asked for the lot: anything but exactly one lot of the product in the
// logged branch whose stock covers `quantidade`. A single lot of 8 for a quantity of 5 gives
// false; two lots, none, or a read error give true.
bool TLotesItem::Consultar_LotesProduto(const QString& produto, std::int32_t quantidade) {
    TClass_Lote lotes(kCanalLote);
    TReg_Filtro_ESTLOT filtro;
    TClass_Lote::Init_Filtro_ESTLOT(filtro);
    filtro.Filiais = QString::number(ParametrosHost::FilialLogada());
    filtro.Produtos = produto;
    QString status;
    lotes.Carrega_Lista_ESTLOT(filtro, status);
    if (!status.isEmpty() || lotes.Get_QtdeItensLista(0) != 1) return true;
    TReg_ESTLOT lote;
    lotes.Get_Item_Lista_ESTLOT(0, lote, status);
    return !(status.isEmpty() && lote.Qtde >= quantidade);
}

QString TLotesItem::Completar_Lotes(TListaItens& lista, int i) {
    const TProdutos_Dig& item = lista.Item(i);
    const QString texto = CadeiaItem::Texto_Item(item.Produto);
    // When the question is needed and refused, the note cannot be finished; a single covering lot,
    // or the loss-balance mode, goes straight to the choice.
    if (Consultar_LotesProduto(item.Produto.Codigo, item.InfoProduto.Quantidade) &&
        !modo_.isModo_PerdasBalancoTOV535() &&
        Pergunta(texto + QStringLiteral(": é necessário informar o lote/vencimento para o produto.\rDeseja "
                                        "informar agora?"),
                 QStringLiteral("Falta informar Lote/Vcto"), true) != 'S')
        return QStringLiteral(
            "Informe o Lote/Vcto para todos os produtos Psicotrópicos/Antibióticos para finalizar a nota");
    // The choice runs on a copy: the list learns the lots through Definir_Lotes, which keeps its
    // per-lot figures right.
    auto copia = item.Clone();
    const QString status = Get_Lote_Vcto_Produto(*copia);
    if (!status.isEmpty()) {
        // The choice's failure is shown here once and handed on as kNoMsg, so the caller stops
        // without a second message.
        if (status != CadeiaItem::kNoMsg) Mensagem(0, status, 2, 0);
        return CadeiaItem::kNoMsg;
    }
    lista.Definir_Lotes(i, copia->InfoProduto.Lotes);
    return QString();
}

QString TLotesItem::Validar_Lotes_Informados(TListaItens& lista) {
    const int op = Config.Operacao;
    if (op == OperacoesNota::NotaConvenio) return QString();
    if (!modo_.isModo_PrintNFRetornoCliente()) Desfazer_TransacaoAberta();
    QStringList produtos;
    QStringList nomes;
    QHash<QString, TLoteNomeado> nomeados;  // key: product + '\n' + lot
    for (int i = 0; i < lista.Qtde(); ++i) {
        if (!lista.Marcas(i).PrecisaLotes()) continue;
        if (lista.Item(i).InfoProduto.Lotes.isEmpty()) {
            // Lines still without lots are completed first, which may ask the user; a refusal or
            // failed choice stops the whole check.
            if (QString status = Completar_Lotes(lista, i); !status.isEmpty()) return status;
        }
        const TProdutos_Dig& item = lista.Item(i);
        produtos << item.Produto.Codigo;
        const QString texto = CadeiaItem::Texto_Item(item.Produto).left(40).trimmed();
        for (int e = 0; e < TClass_Lote::Get_QtdeLotesString(item.InfoProduto.Lotes); ++e) {
            QString lote, registro;
            QDate fabricacao, validade;
            std::int32_t quantidade = 0;
            TClass_Lote::Get_LoteString(item.InfoProduto.Lotes, e, lote, fabricacao, validade, quantidade,
                                        registro);
            // Lots are cut to 20 characters and trimmed before being quoted for the filter and
            // summed.
            lote = lote.left(20).trimmed();
            nomes << Entre_Aspas(lote);
            // Lines naming the same product and lot add into one entry: two lines taking 4 and 3
            // of a lot are checked as 7.
            TLoteNomeado& n = nomeados[item.Produto.Codigo + QLatin1Char('\n') + lote];
            if (n.Lote.isEmpty()) n = {lote, texto, 0, static_cast<int>(nomeados.size())};
            n.Quantidade += quantidade;
        }
    }
    // Only exits outside the loss-balance mode are checked against stock, and only when some line
    // needs lots.
    if (produtos.isEmpty() || !OperacoesNota::isSaida(op) || modo_.isModo_PerdasBalancoTOV535())
        return QString();
    TClass_Lote lotes(kCanalLote);
    TReg_Filtro_ESTLOT filtro;
    TClass_Lote::Init_Filtro_ESTLOT(filtro);
    // One query reads every named lot of every named product in the logged branch at once.
    filtro.Filiais = QString::number(ParametrosHost::FilialLogada());
    filtro.Produtos = produtos.join(QLatin1Char(','));
    filtro.Lotes = nomes.join(QLatin1Char(','));
    QString status;
    lotes.Carrega_Lista_ESTLOT(filtro, status);
    if (!status.isEmpty() && status != CadeiaItem::kEOF)
        return QStringLiteral("<Carrega_Lista_ESTLOT> : ") + status;
    for (int i = 0; i < lotes.Get_QtdeItensLista(0); ++i) {
        TReg_ESTLOT estoque;
        lotes.Get_Item_Lista_ESTLOT(i, estoque, status);
        // Stock rows are matched by product number and trimmed lot name; rows that no line named
        // are passed over.
        const auto it =
            nomeados.find(QString::number(estoque.Codigo) + QLatin1Char('\n') + estoque.Lote.trimmed());
        if (it == nomeados.end() || it->Quantidade < 1) continue;
        if (estoque.Qtde < it->Quantidade)
            return it->Texto + QStringLiteral(
                                   ": a quantidade informada (%1) para o lote %2 é superior à quantidade "
                                   "existente em estoque (%3)")
                                   .arg(it->Quantidade)
                                   .arg(estoque.Lote)
                                   .arg(estoque.Qtde);
        // A lot matched with enough stock leaves the table; whatever is left at the end is
        // reported as not registered.
        nomeados.erase(it);
    }
    const TLoteNomeado* primeiro = nullptr;
    // Of the lots left, the one named first is reported.
    for (const TLoteNomeado& n : std::as_const(nomeados))
        if (!primeiro || n.Ordem < primeiro->Ordem) primeiro = &n;
    if (primeiro)
        return primeiro->Texto + QStringLiteral(": o lote \"") + primeiro->Lote +
               QStringLiteral(
                   "\" informado não está cadastrado no sistema. Provavelmente todas as unidades do lote "
                   "já saíram do estoque");
    return QString();
}
