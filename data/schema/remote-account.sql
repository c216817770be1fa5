-- The rights the app's server account needs on the current database, held by the
-- role zavi_app: read the content and its version rows, register and update users,
-- send suggestions. Nothing else: no deletes, no other tables, no schema changes. On
-- users, only the columns the app reads and writes: it writes a new user's password
-- and never reads one (a server that had the earlier table-wide grant needs
-- REVOKE SELECT, INSERT, UPDATE ON usuarios_tb FROM zavi_app first).
-- The account itself is made by whoever deploys the server, with a password of its
-- own, and given the role as its default one (GRANT zavi_app TO the account, then
-- SET DEFAULT ROLE zavi_app FOR it). scripts/devdb does this for the demo server.

CREATE ROLE IF NOT EXISTS zavi_app;
GRANT SELECT ON termos_tb TO zavi_app;
GRANT SELECT ON poderes_tb TO zavi_app;
GRANT SELECT ON dicionarios_tb TO zavi_app;
GRANT SELECT ON contatos_tb TO zavi_app;
GRANT SELECT ON tabelas_tb TO zavi_app;
GRANT SELECT (usuario_id, nome, email, data_cadastro, PerfilProfissional, UF),
      INSERT (nome, email, senha, data_cadastro, PerfilProfissional, UF),
      UPDATE (nome, email, PerfilProfissional, UF)
    ON usuarios_tb TO zavi_app;
GRANT SELECT, INSERT ON sugestoes_tb TO zavi_app;
