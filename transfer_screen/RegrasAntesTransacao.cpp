#include "transfer_screen/RegrasAntesTransacao.h"

#include <QStringList>

#include "documents/ListaItens.h"
#include "tax/ProdutosDig.h"

namespace RegrasAntesTransacao {

namespace {
constexpr std::int32_t kVendedorProibido = 990;
}

QString Vendedores_Retorno(const TListaItens& itens, QString& codigos) {
    QStringList lista;
    for (int i = 0; i < itens.Qtde(); ++i) {
        const std::int32_t vendedor = itens.Marcas(i).Vendedor;
        if (vendedor == 0) continue;
        if (vendedor == kVendedorProibido) {
            codigos.clear();
            const TReg_ESTCAD& p = itens.Item(i).Produto;
            return QStringLiteral(
                       "O item \"%1 %2\" está vinculado ao vendedor \"%3\" e isto não é possível "
                       "(mensagem de segurança)")
                .arg(p.Codigo, p.Descricao)
                .arg(kVendedorProibido);
        }
        const QString codigo = QString::number(vendedor);
        if (!lista.contains(codigo)) lista << codigo;
    }
    codigos = lista.join(QLatin1Char(','));
    return QString();
}

QString Conferir_Vendedores(int distintos, int encontrados) {
    return distintos == encontrados
               ? QString()
               : QStringLiteral(
                     "Alguns itens estão sem código de vendedor atribuído (mensagem de segurança)");
}

QString Mensagem_ManuscritaLancada(int numero, const QString& serie) {
    return QStringLiteral(
               "A Nota Fiscal M1 manuscrita de número %1 e série %2 já foi lançada.\rVerifique se o "
               "número da nota a lançar foi informado corretamente")
        .arg(numero)
        .arg(serie);
}

QString Recusa_PagamentoQR(std::uint8_t tecnologia) {
    return tecnologia == 2 ? QStringLiteral(
                                 "Esta é uma venda que utiliza a Tecnologia de Pagamento QR Vexo e "
                                 "portanto o retorno deverá ser feito via Lançamentos >> Faturamento >> "
                                 "Retorno de Cliente.")
                           : QString();
}

}  // namespace RegrasAntesTransacao
