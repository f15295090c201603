#pragma once
// The bridge to one benefit-programme library ("QuorPbm_<programme>" in the program folder): loads
// it on the first command, sends command texts of name=value pairs through its one text-in,
// text-out export, reads the reply's error, and, with the programme INI's Debug switch, keeps a
// trace file of every exchange.

#include <QString>
#include <QStringList>
#include <memory>

#include "framework/BibliotecaDinamica.h"
#include "payments/ServicosParceiros.h"

class TClass_PbmConnect final : public IPontePBM {
public:
    explicit TClass_PbmConnect(int tipoOperadora);

    QString QuorPBM_Init_Variaveis(const QString& pares, QStringList& resposta) override;
    QString QuorPBM_Add_Produto(const QString& pares, QStringList& resposta) override;
    QString QuorPBM_Confirmar_Cancelar_Autorizacao(const QString& pares, QStringList& resposta) override;

    bool Load_DLL();
    QString QuorFormatTx(const QString& pedido);
    bool isDebug() const;

    bool OrizonWS() const { return orizonWS_; }
    const QString& CaminhoDLL() const { return caminhoDLL_; }
    const QString& CaminhoRastro() const { return caminhoRastro_; }
    const QString& UltimoPedido() const { return ultimoPedido_; }
    const QString& UltimaResposta() const { return ultimaResposta_; }

private:
    QString comando(const QString& nomeComando, const QString& operacao, const QString& pares,
                    QStringList& resposta);
    QString arquivoPrograma(int coluna) const;
    void rastrear(const QString& sentido, const QString& texto);
    void QuorLiberar_PChar(char* resposta);

    int tipo_;
    bool orizonWS_ = false;
    QString caminhoDLL_;
    TBibliotecaDinamica biblioteca_;
    bool carregada_ = false;
    QString ultimoPedido_;
    QString ultimaResposta_;
    bool debug_ = false;
    QString caminhoRastro_;
    std::unique_ptr<QStringList> rastro_;
};
