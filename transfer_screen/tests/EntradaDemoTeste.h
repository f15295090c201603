#pragma once
// The entry of the demo chain's branch 1 (SP, user DEMO, seller 2, note type 1) as the screen hands
// it to the posting controller: the entry's operation and moment, the tax rules of the operation
// with the CFOPs of SP, and what the run reads of the entry. Fields the caller set before on the tax
// context stay.

#include <gtest/gtest.h>

#include <QDateTime>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "framework/PoliticaCaixas.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"

namespace mrqtest {

// What a posting controller without a window is made of: the entry's state, the item taxes over its
// tax context as the screen has them, the CFOP box, the document objects on the form's channels and
// the controller once made.
struct ObjetosLancamento {
    TEstadoLancamento estado;
    TTributacaoItem tela{estado.ContextoTributacao};
    CaixaCFOPTeste caixa;
    TDadosLancamento& dados = estado.Dados;
    TClass_Transferencia transferencia{4};
    TClass_Produto produto{2};
    TClass_Venda venda{3};
    TClass_Compra compra{3};
    std::unique_ptr<TLancamentoNota> lancamento;
};

// A new entry for the posting: what the run reads of the state besides the lines starts empty, as
// the form's new entry leaves it.
inline void novaEntradaLancamento(TEstadoLancamento& estado) {
    estado.Nova_Digitacao();
    estado.Dados = TDadosLancamento();
    estado.HoraLancamento.clear();
    estado.DocumentoFiscal = TTipoDocumentoFiscal::Papel;
    estado.Cliente = TClienteNota();
    estado.Transportadora = TReg_DadosTransportadora();
    estado.DevolucaoCFOP = false;
    estado.HomologacaoNFCe = {};
    estado.RetornoEntregue = RetornoEntregue::TRetornoEntregue();
}

// The clerk says yes to "Confirma o processamento?": the run asks it before its transaction, ahead
// of its other boxes, of every operation but the transfers and the homologations.
inline void confirmarProcessamento() {
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(
        "S", [](const PoliticaCaixas::Caixa& c) { EXPECT_EQ(c.texto, "Confirma o processamento?"); }));
}

// `tipoNota`: the note type of the tax context and of the entry.
inline void entradaDemo(ObjetosLancamento& o, int operacao, const QString& texto, const QDateTime& quando,
                        int tipoNota = 1) {
    o.estado.SetOperacao(operacao);
    o.estado.DataHoraLancamento = quando;
    TContextoTributacaoItem& c = o.tela.Contexto;
    c.Operacao = operacao;
    c.UFDestino = c.UFFilial = "SP";
    c.TipoNota = tipoNota;
    c.TextoOperacao = texto;
    c.DataHoraLancamento = quando;
    o.tela.Criar_TributacaoLancamento(operacao, false, 1, quando.date());
    ASSERT_EQ(o.tela.LoadNaturezaOperacao(o.caixa, "SP"), QString());
    TEntradaVenda& e = o.dados.Entrada;
    e.Operacao = operacao;
    e.TipoNota = tipoNota;
    e.FilialLogada = 1;
    e.FilialFisica = "1";
    e.UF = "SP";
    e.Vendedor = 2;
    e.DataHora = quando;
    e.Hora = quando.time().toString("hh:mm:ss");
    e.Usuario = "DEMO";
    e.TextoOperacao = texto;
    e.Aplicacao = "FMRQ415";
    o.dados.Tela = "FMRQ415";
    o.dados.Parametros.usuario.set("DEMO");
    o.dados.Parametros.filial = 1;
    o.estado.HoraLancamento = e.Hora;
    o.dados.UsuarioLogado = "DEMO";
    o.dados.Nota.TextoOperacao = texto;
}

// The demo's sale 500 of branch 1 again as sale `nota` of `tipo`, series "1", with its lines and tax
// records (a return copies them from the sale it returns).
inline void copiarVendaDemo(TOperacaoVenda tipo, int nota) {
    for (const char* tabela : {"estlct1v", "estlct2v", "lctcfop", "lcticms"}) {
        const QStringList colunas = queryColumn(
            QString("select column_name from information_schema.columns where table_schema=database() "
                    "and table_name='%1' order by ordinal_position")
                .arg(tabela));
        QStringList valores;
        for (const QString& col : colunas)
            valores << (col == "lct_tipo"    ? QString::number(TClass_Venda::Get_NumTipo(tipo))
                        : col == "lct_nota"  ? QString::number(nota)
                        : col == "lct_serie" ? QString("'1'")
                                             : col);
        execSql(QString("insert into %1 (%2) select %3 from %1 where lct_fg=1 and lct_nota=500")
                    .arg(tabela, colunas.join(','), valores.join(',')));
    }
}

}  // namespace mrqtest
