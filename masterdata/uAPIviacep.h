#pragma once
// Postal-code (CEP) lookup on the ViaCEP web service. Keeps the last address found; failures are
// shown to the user and never reach the caller.

#include <QString>

class TAPIViacep {
public:
    // Address of the service up to the postal code ("https://viacep.com.br/ws/") and the longest
    // wait for its answer; tests point it at their stand-in.
    static void Configurar(const QString& enderecoBase, int tempoLimiteMs);

    void BuscarPorCEP(const QString& cep);
    // 0 before any answer, 200 found, 400 nothing found.
    int Get_Status() const { return status_; }
    QString Get_Logradouro() const { return logradouro_; }
    QString Get_Bairro() const { return bairro_; }
    QString Get_Cidade() const { return cidade_; }
    QString Get_UF() const { return uf_; }
    QString Get_CEP() const { return cep_; }

private:
    void Retorno_Busca(const QByteArray& corpo, const QString& cep);

    int status_ = 0;
    QString cep_;
    QString logradouro_;
    QString bairro_;
    QString cidade_;
    QString uf_;
};
