#include "transfer_screen/RegrasPartes.h"

#include "documents/OperacoesNota.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "platform/codec/Win1252.h"

namespace RegrasPartes {

QString Status_Fornecedor(const TReg_CPACDF& fornecedor) {
    return fornecedor.Situacao != 0 ? QStringLiteral("Fornecedor inativo") : QString();
}

QString Validar_Fornecedor(int operacao, const TReg_CPACDF& fornecedor) {
    if (operacao != OperacoesNota::SaidasPerdas) return QString();
    const bool documento =
        TClass_CNPJ_CPF::Valida_CNPJ(fornecedor.CNPJ) || TClass_CNPJ_CPF::Valida_CPF(fornecedor.CNPJ);
    if (documento && !fornecedor.Endereco.trimmed().isEmpty() && !fornecedor.EnderecoNum.trimmed().isEmpty())
        return QString();
    return QStringLiteral(
        "A emissão deste tipo de nota somente é permitida para fornecedores com CNPJ/CPF e Endereço/Número "
        "informandos no cadastro. Acesse Cadastros > Fornecedores e realize a configuração destas "
        "informações "
        "para prosseguir.");
}

QString Admitir_Cliente(int operacao, const TClienteNota& cliente, const QString& balcao, bool modoRetorno,
                        bool automatico) {
    const bool retorno = operacao == OperacoesNota::RetornoCliente;
    bool ok = false;
    const qint64 codigoBalcao = balcao.trimmed().toLongLong(&ok);
    if (!retorno && ok && cliente.Matricula.trimmed().toLongLong() == codigoBalcao)
        return QStringLiteral("Cliente informado deve ser diferente de BALCÃO");
    if (!retorno && cliente.Nome == QLatin1String("CLIENTE ESPECIAL"))
        return QStringLiteral("Cliente informado deve ser diferente de CLIENTE ESPECIAL");
    if (cliente.Situacao == 3) return QStringLiteral("Cliente Inativo - Não será possivel continuar");
    if (cliente.Situacao == 2 && !retorno && !modoRetorno)
        return QStringLiteral("Cliente Suspenso - Não será possivel continuar");
    const bool documentoEndereco = operacao == OperacoesNota::SaidasNaoEspecificadas ||
                                   operacao == OperacoesNota::SaidasFidelidade || retorno;
    const bool documento =
        TClass_CNPJ_CPF::Valida_CNPJ(cliente.CPFCNPJ) || TClass_CNPJ_CPF::Valida_CPF(cliente.CPFCNPJ);
    if (documentoEndereco && !automatico &&
        (!documento || cliente.Endereco.trimmed().isEmpty() || cliente.EnderecoNum.trimmed().isEmpty()))
        return QStringLiteral(
            "A emissão deste tipo de nota somente é permitida para clientes com CNPJ/CPF e Endereço/Número "
            "informandos no cadastro. Acesse Cadastros > Clientes e realize a configuração destas "
            "informações "
            "para prosseguir.");
    // The text with which the supervisor's release is asked (TPartesLancamento::Admitir).
    if (cliente.Situacao == 1 && !modoRetorno) return QStringLiteral("Cliente Bloqueado");
    return QString();
}

TRecusaCabecalho Validar_CabecalhoItens(const TCabecalhoItens& c) {
    namespace Op = OperacoesNota;
    using F = TFocoCabecalho;
    if (c.Automatico) return {};
    switch (c.Operacao) {
        case Op::Transferencia:
        case Op::TransferenciaImobilizado:
            // Without the list the recipient is the customer typed (the posting checks agree).
            if (c.FilialVisivel && c.IndiceFilial <= 0)
                return {QStringLiteral("Informe primeiro a filial destino."), F::Filial};
            return {};
        case Op::SaidasPerdas: {
            if (c.ParteConfirmada && c.TemCFOP) return {};
            const QString parte = c.RotuloFornecedor.trimmed() == QLatin1String("Destino")
                                      ? QStringLiteral("fornecedor")
                                      : c.RotuloFornecedor.trimmed();
            return {QStringLiteral("Informe o ") + parte +
                        QStringLiteral(" e o CFOP antes de informar os produtos."),
                    c.TemCFOP ? F::Fornecedor : F::CFOP};
        }
        case Op::SaidasNaoEspecificadas:
        case Op::SaidasFidelidade:
        case Op::RetornoCliente:
            if (c.ParteConfirmada && c.TemCFOP) return {};
            return {QStringLiteral("Informe o Cliente e o CFOP antes de informar os produtos."),
                    c.ParteDigitada ? F::CFOP : F::Cliente};
        default:
            return {};
    }
}

TAcaoEnter Acao_EnterCabecalho(const TCampoEnter& c) {
    const auto barraOuProcessar = [&] { return c.TemItens ? TAcaoEnter::Processar : TAcaoEnter::FocarBarra; };
    const QString& n = c.Nome;
    if (n == QLatin1String("BoxFilial"))
        return c.FilialPendente ? TAcaoEnter::ReprocessarFilial : TAcaoEnter::Proximo;
    if (n == QLatin1String("BoxSerie") || n == QLatin1String("chSomar")) return TAcaoEnter::FocarBarra;
    if (n == QLatin1String("BoxEntrega") && c.Operacao == OperacoesNota::HomologacaoNFe)
        return TAcaoEnter::FocarDesconto;
    if (n == QLatin1String("BoxEntrega") || n == QLatin1String("ovtFornecedor") ||
        n == QLatin1String("ovtNotaFiscal") || n == QLatin1String("ovtDesconto")) {
        if (c.Operacao > OperacoesNota::TransferenciaImobilizado) return TAcaoEnter::Processar;
        return c.Transportadora ? TAcaoEnter::FocarModalidade : barraOuProcessar();
    }
    if (n == QLatin1String("BoxModalidadeFrete"))
        return c.FreteEditavel ? TAcaoEnter::FocarFrete : barraOuProcessar();
    if (n == QLatin1String("ovtVlrFrete") && c.FreteEditavel) return barraOuProcessar();
    return TAcaoEnter::Proximo;
}

QString Modulo_DoBotao(const QString& botao) {
    if (botao == QLatin1String("ovbCliente")) return QStringLiteral("bej410p");
    if (botao == QLatin1String("ovbTitulos")) return QStringLiteral("bej420p");
    if (botao == QLatin1String("ovbProdutos")) return QStringLiteral("tov405p");
    return QString();
}

TRespostaRetorno Ler_RespostaRetorno(const TReg_RetornoModulo& retorno) {
    TRespostaRetorno r;
    r.Escolhido = retorno.lancado != 0;
    r.Avulsa = Win1252::decode(retorno.arquivo_servidos.bytes()) == QLatin1String("NOTA_RETORNO_AVULSA");
    r.Parcial = retorno.reservado == 1;
    r.ArquivoSelecao = Win1252::decode(retorno.documento.bytes());
    return r;
}

QList<QPoint> Ladrilhos_Fundo(QPoint inicio, QSize imagem, QSize area) {
    QList<QPoint> ladrilhos;
    if (imagem.width() <= 0 || imagem.height() <= 0) return ladrilhos;
    const int x0 = std::min(inicio.x(), 0);
    const int y0 = std::max(inicio.y(), 17);
    for (int y = y0; y < area.height(); y += imagem.height())
        for (int x = x0; x < area.width(); x += imagem.width()) ladrilhos.append(QPoint(x, y));
    return ladrilhos;
}

}  // namespace RegrasPartes
