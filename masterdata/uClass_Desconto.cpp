/*
 * Keeps the record lists of a product's discount context, reads the products linked to a main
 * product from estlig, and builds and clears the laboratory object. TClass_Desconto owns four
 * string lists, the linked-products list and a promotion/tabloid list object created on its own
 * channel. Free_CreatePtr and Free_CreatePtr_Ligados rebuild those lists through
 * ::Free_CreateLista.
 */
#include "masterdata/uClass_Desconto.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"

TClass_Desconto::TClass_Desconto(int canal, const TReg_ParametrosModulo& parametros)
    : TClass_Base(canal, QStringLiteral("TClass_Desconto")), parametros_(parametros) {
    // Raised before any list exists, so a refused object leaves nothing to free.
    if (canal == 5) throw Exception(QStringLiteral("Não utilizar a tabela 5 na classe TClass_Desconto"));
    ::Free_CreateLista(listas_[0], false);
    ::Free_CreateLista(listas_[1], false);
    listaPromo_ = std::make_unique<TClass_ListaPromoTabloide>(canal);
}

void TClass_Desconto::Free_CreatePtr(bool somenteLiberar, int tipo) {
    Protege(QStringLiteral("Free_CreatePtr"), [&] {
        // A kind outside 0 to 3, such as 4, raises "Tipo de lista 4 inválido" inside Protege.
        if (tipo < 0 || tipo >= kQtdeListas)
            throw Exception(QStringLiteral("Tipo de lista %1 inválido").arg(tipo));
        ::Free_CreateLista(listas_[tipo], somenteLiberar);
    });
}

void TClass_Desconto::Free_CreatePtr_Ligados(bool somenteLiberar) {
    Protege(QStringLiteral("Free_CreatePtr_Ligados"), [&] { ::Free_CreateLista(ligados_, somenteLiberar); });
}

const ListaRegistros<QString>& TClass_Desconto::Lista(int tipo) const {
    // Unlike Free_CreatePtr, an unknown kind does not raise: Lista(7) returns list 0.
    return listas_[tipo < 0 || tipo >= kQtdeListas ? 0 : tipo];
}

void TClass_Desconto::Get_Produto_Vinculado(const QString& produto, QStringList& lista, QString& status) {
    Protege(QStringLiteral("Get_Produto_Vinculado"), [&] {
        lista.clear();
        status = Status::kErroDefault;
        if (produto.trimmed().isEmpty()) {
            status = QStringLiteral("Falta informar %1").arg(QStringLiteral("CODIGO DO PRODUTO"));
            return;
        }
        // The product goes first even when no row links to it.
        lista << produto;
        Envia_SQL(
            QStringLiteral("select lig_codigo from estlig where lig_principal=:princ and lig_codigo<>:myID"));
        MapaLinha::Valores valores(Canal());
        // Both placeholders take the product: rows whose main is the product, but not its own row.
        // Rows (100,100) and (100,205) give ["100","205"].
        valores.add(SQL_INTEIRO, produto);
        valores.add(SQL_INTEIRO, produto);
        Exec_SQL(Canal(), EXEC_ABRIR);
        for (; !Exec_SQL(Canal(), EXEC_EOF); Exec_SQL(Canal(), EXEC_PROXIMO))
            lista << LeituraCampos::Texto(Canal(), QStringLiteral("lig_codigo"));
        status.clear();
    });
}

bool TClass_Desconto::IsDependente(std::int32_t produto, std::int32_t& principal) {
    return Protege(QStringLiteral("IsDependente"), [&] {
        // Zeroed first, so a product with no such row returns false with principal 0.
        principal = 0;
        constexpr int kCanal = 5;  // the links are always read here
        Envia_SQL(
            QStringLiteral("select * from estlig where (lig_codigo=:ligacao and lig_principal<>:principal)"));
        MapaLinha::Valores valores(kCanal);
        valores.add(SQL_INTEIRO, QString::number(produto));
        valores.add(SQL_INTEIRO, QString::number(produto));
        Exec_SQL(kCanal, EXEC_ABRIR);
        if (Exec_SQL(kCanal, EXEC_EOF)) return false;
        // Only the first matching row's main product is read.
        principal = LeituraCampos::Inteiro(kCanal, QStringLiteral("lig_principal"));
        return true;
    });
}

TClass_Laboratorio::TClass_Laboratorio(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_Laboratorio")), cnpj_(QString()) {
    // Cleared before the channel check; on channel 5 it only warns and the object is still built.
    Limpa_Registro();
    if (canal == 5)
        Mensagem(0, QStringLiteral("Erro em TClass_Laboratorio.Create, não utilizar tabela 5"), 0, 0);
}

void TClass_Laboratorio::Limpa_Registro() {
    naoLido_ = false;
    ultimoCodigo_ = QStringLiteral("-1");
    reg_ = TReg_Laboratorio{};
    limpo_ = true;
}

void TClass_Laboratorio::Free_CreatePtr(bool somenteLiberar) {
    Protege(QStringLiteral("Free_CreatePtr"), [&] { ::Free_CreateLista(lista_, somenteLiberar); });
}
