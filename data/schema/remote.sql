-- The server's tables: the master copy of the content and its version rows, the
-- registered users and their suggestions. Run inside the database they are for.
-- Text is utf8mb4 throughout so that every character, emoji included, survives; the
-- 520 collation also tells 4-byte characters apart in look-ups.

CREATE TABLE usuarios_tb (
    usuario_id INT NOT NULL AUTO_INCREMENT,
    nome VARCHAR(50) NOT NULL,
    email VARCHAR(100) NOT NULL,
    senha VARCHAR(32) NOT NULL,
    data_cadastro DATETIME NOT NULL,
    PerfilProfissional INT NOT NULL,
    UF INT NOT NULL,
    PRIMARY KEY (usuario_id),
    KEY usuarios_email (email)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

-- One version row per content table, kept by the triggers below.
CREATE TABLE tabelas_tb (
    Id INT NOT NULL AUTO_INCREMENT,
    tabela VARCHAR(255) NOT NULL,
    Atualizacao INT NOT NULL,
    Data DATE NOT NULL,
    Registros INT NOT NULL,
    PRIMARY KEY (Id),
    UNIQUE KEY tabelas_tabela (tabela)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

-- Definitions are long texts: the shipped glossary has many longer than 255 characters.
CREATE TABLE termos_tb (
    Id INT NOT NULL AUTO_INCREMENT,
    termo VARCHAR(255),
    definicao LONGTEXT,
    PRIMARY KEY (Id),
    KEY termos_termo (termo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE poderes_tb (
    Id INT NOT NULL AUTO_INCREMENT,
    Modulo INT NOT NULL,
    Tipo INT NOT NULL,
    Link VARCHAR(255),
    Descricao VARCHAR(255) NOT NULL,
    Definicao LONGTEXT,
    PRIMARY KEY (Id),
    KEY poderes_descricao (Descricao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE dicionarios_tb (
    Id INT NOT NULL AUTO_INCREMENT,
    IdPoder INT NOT NULL,
    Termo VARCHAR(255) NOT NULL,
    Definicao LONGTEXT NOT NULL,
    PRIMARY KEY (Id),
    KEY dicionarios_termo (Termo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE contatos_tb (
    Id INT NOT NULL AUTO_INCREMENT,
    orgao VARCHAR(255) NOT NULL,
    chefe VARCHAR(100),
    assessor VARCHAR(100),
    site VARCHAR(255),
    email_assessor VARCHAR(255),
    email_gabinete VARCHAR(255),
    fone1_assessor VARCHAR(11),
    fone2_assessor VARCHAR(11),
    fone3_assessor VARCHAR(11),
    fone1_gabinete VARCHAR(11),
    cargo INT NOT NULL,
    Esfera INT NOT NULL,
    PRIMARY KEY (Id),
    KEY contatos_orgao (orgao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE sugestoes_tb (
    Id INT NOT NULL AUTO_INCREMENT,
    IdUser INT NOT NULL,
    Mensagm LONGTEXT NOT NULL,
    Data DATE NOT NULL,
    Hora TIME NOT NULL,
    PRIMARY KEY (Id),
    KEY sugestoes_iduser (IdUser)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

-- Every change of a content table raises its version row (creating it when missing),
-- so that editors only edit content and devices reload what changed.
CREATE TRIGGER termos_tb_ai AFTER INSERT ON termos_tb FOR EACH ROW
    INSERT INTO tabelas_tb (tabela, Atualizacao, Data, Registros)
    SELECT 'tbGlossario', 1, CURDATE(), COUNT(*) FROM termos_tb
    ON DUPLICATE KEY UPDATE Atualizacao = Atualizacao + 1, Data = CURDATE(),
                            Registros = VALUES(Registros);
CREATE TRIGGER termos_tb_au AFTER UPDATE ON termos_tb FOR EACH ROW
    INSERT INTO tabelas_tb (tabela, Atualizacao, Data, Registros)
    SELECT 'tbGlossario', 1, CURDATE(), COUNT(*) FROM termos_tb
    ON DUPLICATE KEY UPDATE Atualizacao = Atualizacao + 1, Data = CURDATE(),
                            Registros = VALUES(Registros);
CREATE TRIGGER termos_tb_ad AFTER DELETE ON termos_tb FOR EACH ROW
    INSERT INTO tabelas_tb (tabela, Atualizacao, Data, Registros)
    SELECT 'tbGlossario', 1, CURDATE(), COUNT(*) FROM termos_tb
    ON DUPLICATE KEY UPDATE Atualizacao = Atualizacao + 1, Data = CURDATE(),
                            Registros = VALUES(Registros);

CREATE TRIGGER poderes_tb_ai AFTER INSERT ON poderes_tb FOR EACH ROW
    INSERT INTO tabelas_tb (tabela, Atualizacao, Data, Registros)
    SELECT 'tbPoderes', 1, CURDATE(), COUNT(*) FROM poderes_tb
    ON DUPLICATE KEY UPDATE Atualizacao = Atualizacao + 1, Data = CURDATE(),
                            Registros = VALUES(Registros);
CREATE TRIGGER poderes_tb_au AFTER UPDATE ON poderes_tb FOR EACH ROW
    INSERT INTO tabelas_tb (tabela, Atualizacao, Data, Registros)
    SELECT 'tbPoderes', 1, CURDATE(), COUNT(*) FROM poderes_tb
    ON DUPLICATE KEY UPDATE Atualizacao = Atualizacao + 1, Data = CURDATE(),
                            Registros = VALUES(Registros);
CREATE TRIGGER poderes_tb_ad AFTER DELETE ON poderes_tb FOR EACH ROW
    INSERT INTO tabelas_tb (tabela, Atualizacao, Data, Registros)
    SELECT 'tbPoderes', 1, CURDATE(), COUNT(*) FROM poderes_tb
    ON DUPLICATE KEY UPDATE Atualizacao = Atualizacao + 1, Data = CURDATE(),
                            Registros = VALUES(Registros);

CREATE TRIGGER dicionarios_tb_ai AFTER INSERT ON dicionarios_tb FOR EACH ROW
    INSERT INTO tabelas_tb (tabela, Atualizacao, Data, Registros)
    SELECT 'tbDicionarios', 1, CURDATE(), COUNT(*) FROM dicionarios_tb
    ON DUPLICATE KEY UPDATE Atualizacao = Atualizacao + 1, Data = CURDATE(),
                            Registros = VALUES(Registros);
CREATE TRIGGER dicionarios_tb_au AFTER UPDATE ON dicionarios_tb FOR EACH ROW
    INSERT INTO tabelas_tb (tabela, Atualizacao, Data, Registros)
    SELECT 'tbDicionarios', 1, CURDATE(), COUNT(*) FROM dicionarios_tb
    ON DUPLICATE KEY UPDATE Atualizacao = Atualizacao + 1, Data = CURDATE(),
                            Registros = VALUES(Registros);
CREATE TRIGGER dicionarios_tb_ad AFTER DELETE ON dicionarios_tb FOR EACH ROW
    INSERT INTO tabelas_tb (tabela, Atualizacao, Data, Registros)
    SELECT 'tbDicionarios', 1, CURDATE(), COUNT(*) FROM dicionarios_tb
    ON DUPLICATE KEY UPDATE Atualizacao = Atualizacao + 1, Data = CURDATE(),
                            Registros = VALUES(Registros);

CREATE TRIGGER contatos_tb_ai AFTER INSERT ON contatos_tb FOR EACH ROW
    INSERT INTO tabelas_tb (tabela, Atualizacao, Data, Registros)
    SELECT 'tbContatos', 1, CURDATE(), COUNT(*) FROM contatos_tb
    ON DUPLICATE KEY UPDATE Atualizacao = Atualizacao + 1, Data = CURDATE(),
                            Registros = VALUES(Registros);
CREATE TRIGGER contatos_tb_au AFTER UPDATE ON contatos_tb FOR EACH ROW
    INSERT INTO tabelas_tb (tabela, Atualizacao, Data, Registros)
    SELECT 'tbContatos', 1, CURDATE(), COUNT(*) FROM contatos_tb
    ON DUPLICATE KEY UPDATE Atualizacao = Atualizacao + 1, Data = CURDATE(),
                            Registros = VALUES(Registros);
CREATE TRIGGER contatos_tb_ad AFTER DELETE ON contatos_tb FOR EACH ROW
    INSERT INTO tabelas_tb (tabela, Atualizacao, Data, Registros)
    SELECT 'tbContatos', 1, CURDATE(), COUNT(*) FROM contatos_tb
    ON DUPLICATE KEY UPDATE Atualizacao = Atualizacao + 1, Data = CURDATE(),
                            Registros = VALUES(Registros);
